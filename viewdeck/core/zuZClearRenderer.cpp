/*
 * Works out in initializeDrawing() which buffers the render destination has and clears them in
 * draw(); the mask is the only link between the two, so initializeDrawing() has to run first.
 */
#include "viewdeck/core/zuZClearRenderer.h"

#include "foundation/gfx/zuVisualContext.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuZClearRenderer)

void zuZClearRenderer::initializeDrawing() {
    zuVisualContext* vc = getVisualContext();
    if (!vc) return;
    vc->prepare(0);
    _buffersToClear = zuVisualContext::DEPTH_BUFFER;
    if (vc->getStencilBits(vc->getCurrentRenderDestination()) > 0)
        _buffersToClear |= zuVisualContext::STENCIL_BUFFER;
}

void zuZClearRenderer::draw() {
    if (zuVisualContext* vc = getVisualContext()) vc->clear(_buffersToClear);
}

} // namespace Lookout
} // namespace Tovi
