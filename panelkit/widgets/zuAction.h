#pragma once
// Actions: what buttons and hot keys run. An action calls a member function of an application
// object, the target, which is held by a plain pointer (no count): the target usually owns the
// widgets that run its actions, and it must outlive them, or clear the action's target before it
// goes.
#include "foundation/core/zuReflect.h"
#include "panelkit/panelkitApi.h"

#include <array>
#include <type_traits>

namespace Tovi {
namespace Gui {

// The class of action targets: an application class becomes one by deriving from it (it has no
// members, so it costs nothing), and its member functions are then stored as functions of this
// class.
class zuBaseClass {};

using zuActionFunction = void (zuBaseClass::*)();
using zuActionParamFunction = void (zuBaseClass::*)(void*);
// A member-function pointer as the reflected field keeps it: its bytes (never written to files).
using zuActionFunctionStorage = std::array<unsigned char, sizeof(zuActionFunction)>;
static_assert(sizeof(zuActionParamFunction) == sizeof(zuActionFunction));

#define ZU_FIELDS_zuAction(F)

class ZU_PANELKIT_API zuAction : public zuObject {
    ZU_DECLARE_CLASS(zuAction, zuObject)
public:
    virtual void doIt() = 0;
};

// Calls _function on _ref; nothing while either is missing.
#define ZU_FIELDS_zuMemberFunctionAction(F)                                                                  \
    F(void*, _ref, nullptr, .noWrite())                                                                      \
    F(zuActionFunctionStorage, _function, {}, .noWrite())

class ZU_PANELKIT_API zuMemberFunctionAction : public zuAction {
    ZU_DECLARE_CLASS(zuMemberFunctionAction, zuAction)
public:
    // An action that calls target->fn().
    template <class T> static zuSmartPointer<zuMemberFunctionAction> create(T* target, void (T::*fn)()) {
        zuSmartPointer<zuMemberFunctionAction> a = zuCreate<zuMemberFunctionAction>();
        a->setRef(target);
        a->setFunction(fn);
        return a;
    }

    void setRef(zuBaseClass* target) { _ref = target; }
    zuBaseClass* getRef() const { return static_cast<zuBaseClass*>(_ref); }
    void setFunction(zuActionFunction fn);
    template <class T> void setFunction(void (T::*fn)()) {
        static_assert(std::is_base_of_v<zuBaseClass, T>, "an action target class derives from zuBaseClass");
        setFunction(static_cast<zuActionFunction>(fn));
    }
    zuActionFunction getFunction() const;

    void doIt() override;
};

// Calls _function on _ref with _param; nothing while the target or the function is missing.
#define ZU_FIELDS_zuMemberFunctionWithParamAction(F)                                                         \
    F(void*, _ref, nullptr, .noWrite())                                                                      \
    F(zuActionFunctionStorage, _function, {}, .noWrite())                                                    \
    F(void*, _param, nullptr, .noWrite())

class ZU_PANELKIT_API zuMemberFunctionWithParamAction : public zuAction {
    ZU_DECLARE_CLASS(zuMemberFunctionWithParamAction, zuAction)
public:
    // An action that calls target->fn(param).
    template <class T>
    static zuSmartPointer<zuMemberFunctionWithParamAction> create(T* target, void (T::*fn)(void*),
                                                                  void* param) {
        zuSmartPointer<zuMemberFunctionWithParamAction> a = zuCreate<zuMemberFunctionWithParamAction>();
        a->setRef(target);
        a->setFunction(fn);
        a->setParam(param);
        return a;
    }

    void setRef(zuBaseClass* target) { _ref = target; }
    zuBaseClass* getRef() const { return static_cast<zuBaseClass*>(_ref); }
    void setFunction(zuActionParamFunction fn);
    template <class T> void setFunction(void (T::*fn)(void*)) {
        static_assert(std::is_base_of_v<zuBaseClass, T>, "an action target class derives from zuBaseClass");
        setFunction(static_cast<zuActionParamFunction>(fn));
    }
    zuActionParamFunction getFunction() const;
    void setParam(void* param) { _param = param; }
    void* getParam() const { return _param; }

    void doIt() override;
};

} // namespace Gui
} // namespace Tovi
