#pragma once
#include "viewdeck/messaging/zuMessageFilter.h"

namespace Tovi {
namespace Lookout {

// Keeps subscriptions and delivers posted messages. Creating a zuMessageDispatcher makes a
// zuFilterMessageDispatcher.
#define ZU_FIELDS_zuMessageDispatcher(F)

class ZU_VIEWDECK_API zuMessageDispatcher : public zuObject {
    ZU_DECLARE_CLASS(zuMessageDispatcher, zuObject)
public:
    virtual void addFiltering(zuMessageReceiver* r, zuMessageFilter* f) = 0;
    virtual void addFiltering(zuMessageReceiver* r, zuMetaObject* type) = 0;
    virtual void removeFiltering(zuMetaObject* type) = 0;
    virtual void removeFiltering(zuMessageReceiver* r, zuMessageFilter* f) = 0;
    virtual void removeFiltering(zuMessageReceiver* r, zuMetaObject* type) = 0;
    virtual void removeFiltering(zuMessageReceiver* r) = 0;
    virtual void postMessage(zuMessage* m) const = 0;
};

// Subscriptions as filters. Subscribing by class uses one filter per class (the default filters);
// explicit filters may be given too. Posting walks the filters that have receivers from the last
// subscribed to the first and, within an accepting filter, its receivers from the last to the first:
// a receiver subscribed through several accepting filters gets the message once per filter.
//
// Delivery is synchronous and safe against the receivers' own changes: a receiver may subscribe or
// unsubscribe itself or others while it handles a message. The filter and receiver in use are held
// for the call, and the walk follows the lists as they are after it.
#define ZU_FIELDS_zuFilterMessageDispatcher(F)                                                               \
    F(zuSmartPointer<zuMessageFilterList>, _defaultFilters, nullptr, .owned())                               \
    F(zuSmartPointer<zuMessageFilterList>, _filters, nullptr, .owned())

class ZU_VIEWDECK_API zuFilterMessageDispatcher : public zuMessageDispatcher {
    ZU_DECLARE_CLASS(zuFilterMessageDispatcher, zuMessageDispatcher)
public:
    // The default filter of exactly that class, or null.
    zuMessageFilter* getFilter(zuMetaObject* type) const;
    const zuMessageFilterList* getDefaultFilters() const { return _defaultFilters; }
    const zuMessageFilterList* getFilters() const { return _filters; }

    // Subscribes r through f; subscribing twice keeps one entry.
    void addFiltering(zuMessageReceiver* r, zuMessageFilter* f) override;
    // Subscribes r to the class (made a default filter on first use).
    void addFiltering(zuMessageReceiver* r, zuMetaObject* type) override;
    // Drops every filter whose class `type` is or derives from (so also the filters of its base
    // classes), without telling their receivers.
    void removeFiltering(zuMetaObject* type) override;
    // Unsubscribes r from f; a filter left without receivers is dropped.
    void removeFiltering(zuMessageReceiver* r, zuMessageFilter* f) override;
    void removeFiltering(zuMessageReceiver* r, zuMetaObject* type) override;
    // Unsubscribes r everywhere.
    void removeFiltering(zuMessageReceiver* r) override;
    void postMessage(zuMessage* m) const override;
};

} // namespace Lookout
} // namespace Tovi
