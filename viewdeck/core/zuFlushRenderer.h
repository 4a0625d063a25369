#pragma once
#include "panelkit/render/zuRenderer.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

// Flushes the visual context's pending drawing at its place in the renderer order.
#define ZU_FIELDS_zuFlushRenderer(F)

class ZU_VIEWDECK_API zuFlushRenderer : public Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuFlushRenderer, Gui::zuRenderer)
public:
    void initializeDrawing() override {}
    void terminateDrawing() override {}
    void traverse() override {}
    void draw() override;
};

} // namespace Lookout
} // namespace Tovi
