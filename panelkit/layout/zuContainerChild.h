#pragma once
// What every container (box, child holders) does when a component joins or leaves it. `container`
// is the container's component, null while the container's model belongs to no component; a
// component in a container has that container as its parent.
#include "panelkit/framework/zuGuiComponent.h"

namespace Tovi {
namespace Gui {

// Whether `child` may join: not null, not in another container, and not holding the container
// (which would make a loop). Refusals are reported as warnings.
ZU_PANELKIT_API bool zuCanAdoptChild(const zuGuiComponent* container, const zuGuiComponent* child);
// Makes `container` the child's parent.
ZU_PANELKIT_API void zuAdoptChild(zuGuiComponent* container, zuGuiComponent* child);
// Before a child leaves: the GUI system above lets go of it (focus moves on, a push is released,
// the mouse-over goes), while the child is still in place.
ZU_PANELKIT_API void zuChildLeaving(zuGuiComponent* container, zuGuiComponent* child);
// After a child left: its parent is cleared if it is still `container`.
ZU_PANELKIT_API void zuChildLeft(zuGuiComponent* container, zuGuiComponent* child);

} // namespace Gui
} // namespace Tovi
