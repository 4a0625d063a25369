#pragma once
#include "foundation/sg/zuAttrSet.h"
#include "panelkit/render/zuRenderer.h"

namespace Tovi {
namespace Gui {

class zuGuiSystemModel;

// Draws a GUI system's scene graph over whatever was drawn before it, with an orthographic
// projection in window pixels (origin at the top left, y down) taken from the model every frame,
// and the model's view matrix.
//
// _attrSet: the drawing state put above the GUI's root while it is drawn. _root, _model: the GUI
// system's root node and model. _material: kept for the host, not used in drawing.
#define ZU_FIELDS_zuGuiSystemRenderer(F)                                                                     \
    F(zuSmartPointer<zuAttrSet>, _attrSet, nullptr, .owned("Node").noWrite())                                \
    F(zuSmartPointer<zuNode>, _root, nullptr, .noWrite())                                                    \
    F(zuSmartPointer<zuGuiSystemModel>, _model, nullptr, .noWrite())                                         \
    F(zuSmartPointer<zuAttributeList>, _material, nullptr, )

class ZU_PANELKIT_API zuGuiSystemRenderer : public zuRenderer {
    ZU_DECLARE_CLASS(zuGuiSystemRenderer, zuRenderer)
public:
    zuNode* getRoot() const { return _root; }
    void setRoot(zuNode* root) { _root = root; }
    zuGuiSystemModel* getModel() const { return _model; }
    void setModel(zuGuiSystemModel* model);
    zuAttrSet* getAttrSet() const { return _attrSet; }

    void initializeDrawing() override;
    void terminateDrawing() override;
    void traverse() override;
    void draw() override;
};

} // namespace Gui
} // namespace Tovi
