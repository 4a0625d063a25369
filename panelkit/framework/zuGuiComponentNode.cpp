/*
 * Gives a component node its starting bound whenever its fields are reset.
 */
#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/framework/zuGuiComponent.h"

#include "foundation/math/zuAABox.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiComponentNode)

void zuGuiComponentNode::userResetFields() {
    Super::userResetFields();
    zuAABox* box = zuCreate<zuAABox>(getMemoryPool());
    // Done before setBound, so the node receives a box already containing the origin.
    box->extendBy(zuVec3f(0, 0, 0));
    setBound(box);
}

} // namespace Gui
} // namespace Tovi
