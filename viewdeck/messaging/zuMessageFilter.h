#pragma once
#include "foundation/core/zuMetaObject.h"
#include "viewdeck/messaging/zuMessageReceiver.h"

namespace Tovi {
namespace Lookout {

// A subscription: the receivers that get the messages of one class (and of its derived classes).
#define ZU_FIELDS_zuMessageFilter(F)                                                                         \
    F(zuSmartPointer<zuMetaObject>, _msgType, nullptr, )                                                     \
    F(zuSmartPointer<zuMessageReceiverList>, _receivers, nullptr, .owned())

class ZU_VIEWDECK_API zuMessageFilter : public zuObject {
    ZU_DECLARE_CLASS(zuMessageFilter, zuObject)
public:
    zuMetaObject* getMessageType() const { return _msgType; }
    void setMessageType(zuMetaObject* type) { _msgType = type; }
    zuMessageReceiverList* getReceivers() const { return _receivers; }

    // Whether m is of the filter's class or derived from it.
    virtual bool acceptMessage(zuMessage* m);
};

ZU_DECLARE_OBJECT_LIST(ZU_VIEWDECK_API, zuMessageFilterList, zuMessageFilter)

} // namespace Lookout
} // namespace Tovi
