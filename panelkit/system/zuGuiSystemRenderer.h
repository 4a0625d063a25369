#pragma once
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuDrawWalk.h"
#include "panelkit/render/zuRenderer.h"

namespace Tovi {
namespace Gui {

class zuGuiSystemModel;

// Draws a GUI system's scene graph over whatever was drawn before it, through the foundation's
// draw walk: an orthographic projection in window pixels (origin at the top left, y down) taken
// from the model every frame, the model's view matrix as it was when the context was attached,
// no depth test (components and their elements overlay in drawing order, the cursor last) and no
// culling by bounds (a component node's bound is its layout box, not what it draws).
//
// _attrSet: the drawing state put above the GUI's root while it is drawn (texture coordinates
// clamped). _root, _model: the GUI system's root node and model. _material: kept for the host,
// not used in drawing.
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
    zuAttributeList* getMaterial() const { return _material; }
    void setMaterial(zuAttributeList* material) { _material = material; }
    // The walk that draws the GUI (its statistics are those of the last frame).
    zuDrawWalk& getDrawWalk() { return _walk; }

    // Takes the model's view matrix and puts the GUI's drawing state in place.
    void initializeDrawing() override;
    // Takes the drawing state away again.
    void terminateDrawing() override;
    // Puts the root under the drawing state.
    void traverse() override;
    // Draws, with the model's projection of this frame; nothing without a context, model or root.
    void draw() override;

private:
    zuDrawWalk _walk;
};

} // namespace Gui
} // namespace Tovi
