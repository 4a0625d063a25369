/*
 * Gives receivers and senders one object to talk to, in front of the dispatcher it owns.
 * Registering and posting are const because they change the dispatcher's lists and not the
 * messenger's own field.
 */
#pragma once
#include "viewdeck/messaging/zuMessageDispatcher.h"

namespace Tovi {
namespace Lookout {

// The viewer's post office: subscriptions and posts, kept by its dispatcher.
#define ZU_FIELDS_zuMessenger(F) F(zuSmartPointer<zuMessageDispatcher>, _dispatcher, nullptr, .owned())

class ZU_VIEWDECK_API zuMessenger : public zuObject {
    ZU_DECLARE_CLASS(zuMessenger, zuObject)
public:
    zuMessageDispatcher* getDispatcher() const { return _dispatcher; }

    void registerReceiver(zuMessageReceiver* r, zuMessageFilter* f) const;
    void registerReceiver(zuMessageReceiver* r, zuMetaObject* type) const;
    void registerReceiver(zuMessageReceiver* r, const zuMetaObjectList* types) const;
    void unregisterReceiver(zuMessageReceiver* r) const;
    // With a zuFilterMessageDispatcher this touches only the default filter of exactly this class;
    // subscriptions through an explicit filter or a base class stay.
    void unregisterReceiver(zuMessageReceiver* r, zuMetaObject* type) const;
    void unregisterReceiver(zuMessageReceiver* r, const zuMetaObjectList* types) const;
    void unregisterReceiver(zuMessageReceiver* r, zuMessageFilter* f) const;
    void postMessage(zuMessage* m) const;
};

} // namespace Lookout
} // namespace Tovi
