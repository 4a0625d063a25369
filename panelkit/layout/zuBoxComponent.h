#pragma once
#include "panelkit/layout/zuBoxModel.h"

namespace Tovi {
namespace Gui {

// A component whose model is a box model, with the model's child operations at hand. Without a
// model it has no children and changes none.
#define ZU_FIELDS_zuBoxComponent(F)

class ZU_PANELKIT_API zuBoxComponent : public zuGuiComponent {
    ZU_DECLARE_CLASS(zuBoxComponent, zuGuiComponent)
public:
    void setModel(zuBoxModel* model) { zuGuiComponent::setModel(model); }
    zuBoxModel* getBoxModel() const { return zuCast<zuBoxModel>(_model.get()); }

    int getChildCount() const;
    zuGuiComponent* getChild(int i) const;
    bool insertChild(int index, zuGuiComponent* child);
    bool appendChild(zuGuiComponent* child);
    bool removeChild(int index);
    bool removeChild(zuGuiComponent* child);
};

} // namespace Gui
} // namespace Tovi
