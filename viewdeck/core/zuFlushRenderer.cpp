/*
 * Runs the flush in the draw pass, and does nothing while no visual context is set.
 */
#include "viewdeck/core/zuFlushRenderer.h"

#include "foundation/gfx/zuVisualContext.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuFlushRenderer)

void zuFlushRenderer::draw() {
    if (zuVisualContext* vc = getVisualContext()) vc->flush();
}

} // namespace Lookout
} // namespace Tovi
