#pragma once
#include "foundation/core/zuObjectList.h"
#include "viewdeck/messaging/zuMessage.h"

#include <array>

namespace Tovi {
namespace Lookout {

// Whatever subscribes to messages.
#define ZU_FIELDS_zuMessageReceiver(F)

class ZU_VIEWDECK_API zuMessageReceiver : public zuObject {
    ZU_DECLARE_CLASS(zuMessageReceiver, zuObject)
public:
    // Called for each message delivered to this receiver. The caller owns the message: a receiver
    // that keeps it takes a reference.
    virtual void messageHandler(zuMessage* m) = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_VIEWDECK_API, zuMessageReceiverList, zuMessageReceiver)

// A receiver that swallows what it gets.
#define ZU_FIELDS_zuMessageBox(F)

class ZU_VIEWDECK_API zuMessageBox : public zuMessageReceiver {
    ZU_DECLARE_CLASS(zuMessageBox, zuMessageReceiver)
public:
    void messageHandler(zuMessage*) override {}
};

// A member function of any reflected class that handles messages.
using zuMessageHandlerFunction = void (zuObject::*)(zuMessage*);
// Its bytes, as the reflected field keeps them (never written to files).
using zuMessageHandlerStorage = std::array<unsigned char, sizeof(zuMessageHandlerFunction)>;

// A receiver that hands its messages to a member function of another object. The handler is a
// back reference: the handler usually owns this receiver, and it must clear the handling (or
// unsubscribe the receiver) before it goes.
#define ZU_FIELDS_zuMessageDefaultReceiver(F)                                                                \
    F(zuObject*, _msgHandler, nullptr, .noWrite())                                                           \
    F(zuMessageHandlerStorage, _msgHandlerFunc, {}, .noWrite())

class ZU_VIEWDECK_API zuMessageDefaultReceiver : public zuMessageReceiver {
    ZU_DECLARE_CLASS(zuMessageDefaultReceiver, zuMessageReceiver)
public:
    void setMessageHandling(zuObject* handler, zuMessageHandlerFunction fn);
    // For a handler class T: setMessageHandling(manager, &zuTriggerManager::receiveTriggerMessage).
    template <class T> void setMessageHandling(T* handler, void (T::*fn)(zuMessage*)) {
        setMessageHandling(static_cast<zuObject*>(handler), static_cast<zuMessageHandlerFunction>(fn));
    }
    void clearMessageHandling() { setMessageHandling(static_cast<zuObject*>(nullptr), nullptr); }
    zuObject* getMessageHandler() const { return _msgHandler; }
    zuMessageHandlerFunction getMessageHandlerFunction() const;

    // Calls the handler's function with m; nothing without a handler.
    void messageHandler(zuMessage* m) override;
};

} // namespace Lookout
} // namespace Tovi
