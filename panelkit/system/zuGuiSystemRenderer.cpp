/*
 * Hangs a GUI's root under an attribute set that clamps textures and draws that set with the
 * model's matrices; the view matrix is read once in initializeDrawing and the projection on each
 * draw, so a view matrix changed later waits for the next initializeDrawing.
 */
#include "panelkit/system/zuGuiSystemRenderer.h"

#include "foundation/attrs/zuTextureStateAttr.h"
#include "panelkit/system/zuGuiSystemModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiSystemRenderer)

void zuGuiSystemRenderer::setModel(zuGuiSystemModel* model) { _model = model; }

void zuGuiSystemRenderer::initializeDrawing() {
    _walk.setCulling(false);
    _walk.setDepthTest(false);
    if (_model) _walk.setViewMatrix(_model->getViewMatrix());
    zuSmartPointer<zuTextureWrapAttr> wrap = zuCreate<zuTextureWrapAttr>(zuGetMemoryPool("Attribute"));
    wrap->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    wrap->setWrapT(ZU_GFX_TEXTURE_WRAP_CLAMP);
    _attrSet->appendAttr(wrap);
}

void zuGuiSystemRenderer::terminateDrawing() { _attrSet->removeAllAttrs(); }

void zuGuiSystemRenderer::traverse() {
    // Nothing changes from frame to frame while the root stays the same.
    if (_attrSet->getChildCount() == 1 && _attrSet->getChild(0) == _root.get()) return;
    // Emptied before the append, so that a changed root replaces the old one and a null root
    // leaves no child.
    _attrSet->removeAllChildren();
    if (_root) _attrSet->appendChild(_root);
}

void zuGuiSystemRenderer::draw() {
    if (!_visualContext || !_model || !_root) return;
    _walk.setProjectionMatrix(_model->getProjectionMatrix());
    _walk.draw(_attrSet, _visualContext);
}

} // namespace Gui
} // namespace Tovi
