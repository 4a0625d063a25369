#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "foundation/display/zuDisplayApi.h"

class zuInterfaceManager;

// A source of input events (a window, a controller manager). When an interface manager handles
// events, each of its producers reports what happened since the last time through the manager's
// callbacks, synchronously.
#define ZU_FIELDS_zuEventProducer(F)

class ZU_DISPLAY_API zuEventProducer : public zuObject {
    ZU_DECLARE_CLASS(zuEventProducer, zuObject)
public:
    virtual void produceEvents(zuInterfaceManager* manager) = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_DISPLAY_API, zuEventProducerList, zuEventProducer)
