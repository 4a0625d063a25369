#pragma once
#include "panelkit/render/zuEventReceiver.h"

namespace Tovi {
namespace Gui {

// The event receiver that hosts a tree of components: it sets itself as the root component's GUI
// system (zuGuiComponent::setGuiSystem), which is how any component of the tree finds it. Input
// handling, focus and the GUI's renderer belong to this class too; so far it only anchors the tree.
#define ZU_FIELDS_zuGuiSystem(F)

class ZU_PANELKIT_API zuGuiSystem : public zuEventReceiver {
    ZU_DECLARE_CLASS(zuGuiSystem, zuEventReceiver)
};

} // namespace Gui
} // namespace Tovi
