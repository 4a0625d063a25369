#pragma once
#include "foundation/math/zuVec.h"
#include "panelkit/text/zuGeometryElement.h"

namespace Tovi {
namespace Gui {

// A mouse cursor the GUI draws itself: a picture (an element, with the render state it needs) and
// its hot spot, the point of the picture that sits at the mouse position.
#define ZU_FIELDS_zuMouseCursor(F)                                                                           \
    F(zuSmartPointer<zuGeometryElement>, _geometryElement, nullptr, )                                        \
    F(zuVec2f, _offset, (zuVec2f(0, 0)), )

class ZU_PANELKIT_API zuMouseCursor : public zuObject {
    ZU_DECLARE_CLASS(zuMouseCursor, zuObject)
public:
    zuGeometryElement* getGeometryElement() const { return _geometryElement; }
    // Takes effect when the cursor is given to a GUI system.
    void setGeometryElement(zuGeometryElement* element) { _geometryElement = element; }
    const zuVec2f& getOffset() const { return _offset; }
    void setOffset(const zuVec2f& offset) { _offset = offset; }
};

} // namespace Gui
} // namespace Tovi
