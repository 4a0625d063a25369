#pragma once
#include "panelkit/render/zuRenderer.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

// Clears depth (and stencil, when the render destination has any) but not colour: for a pass that
// draws over what is already there with a fresh depth buffer.
#define ZU_FIELDS_zuZClearRenderer(F) F(unsigned int, _buffersToClear, 0u, )

class ZU_VIEWDECK_API zuZClearRenderer : public Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuZClearRenderer, Gui::zuRenderer)
public:
    unsigned int getBuffersToClear() const { return _buffersToClear; }

    void initializeDrawing() override;
    void terminateDrawing() override {}
    void traverse() override {}
    void draw() override;
};

} // namespace Lookout
} // namespace Tovi
