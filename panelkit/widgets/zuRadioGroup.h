#pragma once
// Radio groups: on/off switches of which one at most is on (exactly one with _alwaysSelected).
// The group is no component: it watches its members' models and lives beside their components,
// which may be linked before or after they join.
#include "foundation/core/zuObjectList.h"
#include "panelkit/framework/zuModel.h"
#include "panelkit/widgets/zuAction.h"
#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

class zuRadioGroup;

// The index of the member that is on; -1 for none.
#define ZU_FIELDS_zuRadioGroupModel(F) F(int, _selected, -1, )

class ZU_PANELKIT_API zuRadioGroupModel : public zuModel {
    ZU_DECLARE_CLASS(zuRadioGroupModel, zuModel)
public:
    int getSelected() const { return _selected; }
    // Stores and tells the views (but `source`) when the index changes.
    void setSelected(int index, zuView* source = nullptr);

private:
    friend class zuRadioGroup;
    // Stores and tells, changed or not.
    void tellSelected(int index);
};

// Watches one member's switch and reports its value to the group when attached and at every
// change. _group is a back reference.
#define ZU_FIELDS_zuOnOffValueObserver(F) F(zuRadioGroup*, _group, nullptr, .noWrite())

class ZU_PANELKIT_API zuOnOffValueObserver : public zuView {
    ZU_DECLARE_CLASS(zuOnOffValueObserver, zuView)
public:
    // True for a zuOnOffModel.
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    void setGroup(zuRadioGroup* group) { _group = group; }
    zuRadioGroup* getGroup() const { return _group; }
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuOnOffValueObserverList, zuOnOffValueObserver)

// Watches the group's model and switches the members when the selection changes. _group is a back
// reference.
#define ZU_FIELDS_zuRadioGroupSelectedObserver(F) F(zuRadioGroup*, _group, nullptr, .noWrite())

class ZU_PANELKIT_API zuRadioGroupSelectedObserver : public zuView {
    ZU_DECLARE_CLASS(zuRadioGroupSelectedObserver, zuView)
public:
    // True for a zuRadioGroupModel.
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    void setGroup(zuRadioGroup* group) { _group = group; }
    zuRadioGroup* getGroup() const { return _group; }
};

// _model: the selection, for the application's views (zuRadioGroupDefaultView). _observerList: one
// observer per member, in member order. _alwaysSelected: a member is always on while there is one:
// the first one to join is switched on, the selected one cannot be switched off, and when it
// leaves, member _defaultSelected (or the last one, if fewer remain) is switched on.
// _lastSelected: the member the group last switched on.
#define ZU_FIELDS_zuRadioGroup(F)                                                                            \
    F(zuSmartPointer<zuRadioGroupModel>, _model, nullptr, .owned())                                          \
    F(zuSmartPointer<zuRadioGroupSelectedObserver>, _selectedObserver, nullptr, .owned().noWrite())          \
    F(zuSmartPointer<zuOnOffValueObserverList>, _observerList, nullptr, .owned().noWrite())                  \
    F(bool, _alwaysSelected, true, )                                                                         \
    F(int, _lastSelected, -1, .noWrite())                                                                    \
    F(int, _defaultSelected, 0, )

class ZU_PANELKIT_API zuRadioGroup : public zuObject {
    ZU_DECLARE_CLASS(zuRadioGroup, zuObject)
public:
    // Adds a member at `index` (0..count; the end for append). Members after it move up one, the
    // selection with them; a member that is on becomes the selected one (the one before goes off);
    // with _alwaysSelected and nothing selected the new member is switched on. A null model or an
    // index out of range is refused with a warning. A model may be a member more than once.
    void appendModel(zuOnOffModel* model) { insertModel(getModelCount(), model); }
    void insertModel(int index, zuOnOffModel* model);
    // Takes a member out (out of range: a warning). Its switch keeps its value. When it was the
    // selected one, the group selects its default as above (or nothing without _alwaysSelected).
    void removeModel(int index);
    // Takes out every member with that model, the last first.
    void removeModel(zuOnOffModel* model);
    int getModelCount() const { return static_cast<int>(_observerList->getCount()); }
    // Null when out of range.
    zuOnOffModel* getRadioModel(int index) const;

    int getSelected() const { return _model->getSelected(); }
    // Switches member `index` on (and the selected one off); -1 switches the selected one off,
    // which _alwaysSelected refuses. An index out of range is refused with a warning.
    void setSelected(int index);
    zuRadioGroupModel* getModel() const { return _model; }
    zuOnOffValueObserverList* getObserverList() const { return _observerList; }
    void setAlwaysSelected(bool always) { _alwaysSelected = always; }
    bool getAlwaysSelected() const { return _alwaysSelected; }
    void setDefaultSelected(int index) { _defaultSelected = index; }
    int getDefaultSelected() const { return _defaultSelected; }

    void userInstantiate() override;
    void userRelease() override;
    // A copy has no members.
    void userCopyShallow(const zuObject* from) override;

private:
    friend class zuOnOffValueObserver;
    friend class zuRadioGroupSelectedObserver;
    void valueReported(zuOnOffValueObserver* observer);
    void selectionChanged();
    // Sets member i's value, telling its views only when it changes.
    void switchMember(int i, bool on);
    void watchSelection();
};

// A member function of a selection handler: (index before, index now).
using zuRadioGroupHandlerFunction = void (zuBaseClass::*)(int, int);
using zuRadioGroupHandlerStorage = std::array<unsigned char, sizeof(zuRadioGroupHandlerFunction)>;

// Hands every change of a radio group's selection to an application handler: the handler's
// function is called with the selection before and after. The handler is a plain pointer (no
// count), like an action's target. _oldIndex is the selection before the last change (the group's
// selection when the view attached).
#define ZU_FIELDS_zuRadioGroupDefaultView(F)                                                                 \
    F(void*, _eventHandler, nullptr, .noWrite())                                                             \
    F(zuRadioGroupHandlerStorage, _eventHandlerFunction, {}, .noWrite())                                     \
    F(int, _oldIndex, -1, )

class ZU_PANELKIT_API zuRadioGroupDefaultView : public zuView {
    ZU_DECLARE_CLASS(zuRadioGroupDefaultView, zuView)
public:
    void setEventHandler(zuBaseClass* handler) { _eventHandler = handler; }
    zuBaseClass* getEventHandler() const { return static_cast<zuBaseClass*>(_eventHandler); }
    void setEventHandlerFunction(zuRadioGroupHandlerFunction fn);
    template <class T> void setEventHandlerFunction(void (T::*fn)(int, int)) {
        static_assert(std::is_base_of_v<zuBaseClass, T>, "a handler class derives from zuBaseClass");
        setEventHandlerFunction(static_cast<zuRadioGroupHandlerFunction>(fn));
    }
    zuRadioGroupHandlerFunction getEventHandlerFunction() const;
    // The handler and its function at once.
    template <class T> void setHandling(T* handler, void (T::*fn)(int, int)) {
        setEventHandler(handler);
        setEventHandlerFunction(fn);
    }
    int getOldIndex() const { return _oldIndex; }

    // True for a zuRadioGroupModel.
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
};

} // namespace Gui
} // namespace Tovi
