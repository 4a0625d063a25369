#pragma once
#include "panelkit/render/zuRenderer.h"

namespace Tovi {
namespace Gui {

// Clears the visual context's buffers at the start of the drawing: colour and depth, and stencil
// when the context's render destination has stencil bits. A host orders it before every other
// renderer.
#define ZU_FIELDS_zuClearRenderer(F) F(unsigned int, _buffersToClear, 0u, )

class ZU_PANELKIT_API zuClearRenderer : public zuRenderer {
    ZU_DECLARE_CLASS(zuClearRenderer, zuRenderer)
public:
    // Bit set of zuVisualContext::BUFFERS: 1 colour, 2 depth, 4 stencil.
    unsigned int getBuffersToClear() const { return _buffersToClear; }

    void initializeDrawing() override;
    void terminateDrawing() override {}
    void traverse() override {}
    void draw() override;
};

} // namespace Gui
} // namespace Tovi
