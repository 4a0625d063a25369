#include "panelkit/system/zuGuiSystemRenderer.h"

#include "panelkit/system/zuGuiSystemModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiSystemRenderer)

void zuGuiSystemRenderer::setModel(zuGuiSystemModel* model) { _model = model; }

void zuGuiSystemRenderer::initializeDrawing() {}

void zuGuiSystemRenderer::terminateDrawing() { _attrSet->removeAllAttrs(); }

void zuGuiSystemRenderer::traverse() {
    if (_attrSet->getChild(0) == _root.get()) return;
    _attrSet->removeAllChildren();
    if (_root) _attrSet->appendChild(_root);
}

void zuGuiSystemRenderer::draw() {}

} // namespace Gui
} // namespace Tovi
