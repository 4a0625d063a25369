/*
 * Forwards a window resize as a message with origin (0, 0) and the new size as floats, so 1280 by
 * 720 is posted as (1280.0, 720.0).
 */
#include "viewdeck/messaging/zuWindowResizeEventReceiver.h"

#include "viewdeck/core/zuLookoutCore.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuWindowResizeEventReceiver)

bool zuWindowResizeEventReceiver::windowResizeEvent(int width, int height) {
    zuMessenger* messenger = _lookoutCore ? _lookoutCore->getMessenger() : nullptr;
    zuMessageDispatcher* dispatcher = messenger ? messenger->getDispatcher() : nullptr;
    // With no core, messenger or dispatcher the resize is dropped, and the event still passes on.
    if (!dispatcher) return false;
    zuViewportResizedMessage::arkRegister();
    zuSmartPointer<zuViewportResizedMessage> m = zuCreate<zuViewportResizedMessage>(getMemoryPool());
    if (!m) return false;
    m->setOrigin(zuVec2f(0, 0));
    m->setSize(zuVec2f(static_cast<float>(width), static_cast<float>(height)));
    dispatcher->postMessage(m);
    return false;
}

} // namespace Lookout
} // namespace Tovi
