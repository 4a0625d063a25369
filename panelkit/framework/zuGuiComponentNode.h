#pragma once
#include "foundation/sg/zuGroup.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

class zuGuiComponent;

// The group under which a component's aspect builds its geometry, and through which picking finds
// the component again (zuGuiComponent::getFromPath). _component is a back reference; the component
// clears it when it goes, so a node that outlives its component (still in some scene) points at
// nothing rather than at freed memory.
//
// A new node's bound is a box around the single point (0, 0, 0); nodes never recompute it by
// themselves (auto bound stays off), the aspects set it.
#define ZU_FIELDS_zuGuiComponentNode(F) F(zuGuiComponent*, _component, nullptr, .noWrite())

class ZU_PANELKIT_API zuGuiComponentNode : public zuGroup {
    ZU_DECLARE_CLASS(zuGuiComponentNode, zuGroup)
public:
    zuGuiComponent* getComponent() const { return _component; }
    void setComponent(zuGuiComponent* component) { _component = component; }

    void userResetFields() override;
};

} // namespace Gui
} // namespace Tovi
