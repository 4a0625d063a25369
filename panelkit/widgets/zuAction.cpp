/*
 * Keeps member-function pointers as bytes in a reflected field and calls them on a target object.
 * setFunction copies the bytes in, getFunction copies them out, and doIt makes the call. Target
 * and function are set separately, and doIt returns quietly until both are there.
 */
#include "panelkit/widgets/zuAction.h"

#include <cstring>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuAction)
ZU_IMPLEMENT_CLASS(zuMemberFunctionAction)
ZU_IMPLEMENT_CLASS(zuMemberFunctionWithParamAction)

namespace {
template <class Fn> void store(zuActionFunctionStorage& storage, Fn fn) {
    static_assert(sizeof(Fn) == sizeof(zuActionFunctionStorage));
    // Copied whole, because a member-function pointer can be larger than a plain pointer and would
    // not survive a cast to void*.
    std::memcpy(storage.data(), &fn, sizeof fn);
}
template <class Fn> Fn load(const zuActionFunctionStorage& storage) {
    Fn fn;
    std::memcpy(&fn, storage.data(), sizeof fn);
    return fn;
}
} // namespace

void zuMemberFunctionAction::setFunction(zuActionFunction fn) { store(_function, fn); }
zuActionFunction zuMemberFunctionAction::getFunction() const { return load<zuActionFunction>(_function); }

void zuMemberFunctionAction::doIt() {
    zuActionFunction fn = getFunction();
    if (!_ref || !fn) return;
    // Held: the function may drop the last other reference to this action.
    zuSmartPointer<zuAction> self = getRefCount() > 0 ? this : nullptr;
    (getRef()->*fn)();
}

void zuMemberFunctionWithParamAction::setFunction(zuActionParamFunction fn) { store(_function, fn); }
zuActionParamFunction zuMemberFunctionWithParamAction::getFunction() const {
    return load<zuActionParamFunction>(_function);
}

void zuMemberFunctionWithParamAction::doIt() {
    zuActionParamFunction fn = getFunction();
    if (!_ref || !fn) return;
    // Held during the call, unless nothing counts this action: dropping the hold would then bring
    // its count back to zero.
    zuSmartPointer<zuAction> self = getRefCount() > 0 ? this : nullptr;
    (getRef()->*fn)(_param);
}

} // namespace Gui
} // namespace Tovi
