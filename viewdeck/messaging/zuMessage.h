#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuVec.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

// A message of the viewer's parts to one another. Its class is its type: receivers subscribe to a
// class and get the messages of that class and of the classes derived from it.
#define ZU_FIELDS_zuMessage(F)

class ZU_VIEWDECK_API zuMessage : public zuObject {
    ZU_DECLARE_CLASS(zuMessage, zuObject)
};

// The viewer window's drawable area changed; sizes are in pixels.
#define ZU_FIELDS_zuViewportResizedMessage(F)                                                                \
    F(zuVec2f, _origin, (zuVec2f(0, 0)), )                                                                   \
    F(zuVec2f, _size, (zuVec2f(0, 0)), )

class ZU_VIEWDECK_API zuViewportResizedMessage : public zuMessage {
    ZU_DECLARE_CLASS(zuViewportResizedMessage, zuMessage)
public:
    const zuVec2f& getOrigin() const { return _origin; }
    const zuVec2f& getSize() const { return _size; }
    void setOrigin(const zuVec2f& o) { _origin = o; }
    void setSize(const zuVec2f& s) { _size = s; }
};

} // namespace Lookout
} // namespace Tovi
