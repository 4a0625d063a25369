/*
 * Keeps a handler's member function as raw bytes and rebuilds the pointer for each message it
 * passes on.
 */
#include "viewdeck/messaging/zuMessageReceiver.h"

#include <cstring>

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuMessageReceiver)
ZU_IMPLEMENT_OBJECT_LIST(zuMessageReceiverList, zuMessageReceiver)
ZU_IMPLEMENT_CLASS(zuMessageBox)
ZU_IMPLEMENT_CLASS(zuMessageDefaultReceiver)

void zuMessageDefaultReceiver::setMessageHandling(zuObject* handler, zuMessageHandlerFunction fn) {
    _msgHandler = handler;
    // The storage has exactly the size of the pointer type, so the copy neither overruns it nor
    // loses part of the pointer.
    std::memcpy(_msgHandlerFunc.data(), &fn, sizeof fn);
}

zuMessageHandlerFunction zuMessageDefaultReceiver::getMessageHandlerFunction() const {
    zuMessageHandlerFunction fn;
    std::memcpy(&fn, _msgHandlerFunc.data(), sizeof fn);
    return fn;
}

void zuMessageDefaultReceiver::messageHandler(zuMessage* m) {
    zuMessageHandlerFunction fn = getMessageHandlerFunction();
    // After clearMessageHandling() both are null, and messages are dropped here.
    if (_msgHandler && fn) (_msgHandler->*fn)(m);
}

} // namespace Lookout
} // namespace Tovi
