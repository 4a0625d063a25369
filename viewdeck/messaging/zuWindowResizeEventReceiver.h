#pragma once
#include "panelkit/render/zuEventReceiver.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

class zuLookoutCore;

// Turns every resize of the viewer window into a zuViewportResizedMessage posted through the
// core's messenger. It never consumes the event, so the receivers after it still see it.
#define ZU_FIELDS_zuWindowResizeEventReceiver(F) F(zuLookoutCore*, _lookoutCore, nullptr, .noWrite())

class ZU_VIEWDECK_API zuWindowResizeEventReceiver : public Gui::zuEventReceiver {
    ZU_DECLARE_CLASS(zuWindowResizeEventReceiver, Gui::zuEventReceiver)
public:
    // The core is a back reference: the core owns this receiver.
    void setLookoutCore(zuLookoutCore* core) { _lookoutCore = core; }
    zuLookoutCore* getLookoutCore() const { return _lookoutCore; }

    bool windowResizeEvent(int width, int height) override;
};

} // namespace Lookout
} // namespace Tovi
