#include "panelkit/render/zuClearRenderer.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuClearRenderer)

void zuClearRenderer::initializeDrawing() {
    // The context is made current before its buffer configuration is read.
    _visualContext->prepare(0);
    _buffersToClear = zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER;
    if (_visualContext->getStencilBits(_visualContext->getCurrentRenderDestination()) > 0)
        _buffersToClear |= zuVisualContext::STENCIL_BUFFER;
}

void zuClearRenderer::draw() {
    if (_visualContext) _visualContext->clear(_buffersToClear);
}

} // namespace Gui
} // namespace Tovi
