#pragma once
// The base of every drawable element: a geometry node that is drawn, the element's natural size,
// its colour, and the render state it needs but does not place itself (whoever shows the element
// puts those sharable attributes above it, once for many elements).
#include "foundation/attrs/zuAttribute.h"
#include "foundation/math/zuVec.h"
#include "foundation/sg/zuGeometry.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

#define ZU_FIELDS_zuGeometryElement(F)                                                                       \
    F(zuSmartPointer<zuGeometry>, _geometry, nullptr, .owned("Node"))                                        \
    F(zuVec3f, _defaultSize, (zuVec3f(0, 0, 0)), )                                                           \
    F(zuVec4f, _color, (zuVec4f(1, 1, 1, 1)), )                                                              \
    F(zuSmartPointer<zuAttributeList>, _sharableAttrs, nullptr, .owned("Attribute"))

class ZU_PANELKIT_API zuGeometryElement : public zuObject {
    ZU_DECLARE_CLASS(zuGeometryElement, zuObject)
public:
    // The depth of flat elements, so that their size is never zero in z.
    static constexpr float MIN_Z = 0.0001f;

    // Stretches the element to `size` (elements that keep their natural size ignore it).
    virtual void setCurrentSize(const zuVec3f& size) = 0;
    // Writes the colour into the element's vertices.
    virtual void updateColor() = 0;

    zuGeometry* getGeometry() const { return _geometry; }
    const zuVec3f& getDefaultSize() const { return _defaultSize; }
    const zuVec4f& getColor() const { return _color; }
    zuAttributeList* getSharableAttrs() const { return _sharableAttrs; }
    // Stores the colour (red, green, blue, alpha) and writes it into the vertices.
    void setColor(const zuVec4f& color) {
        _color = color;
        updateColor();
    }

    // A copy has a geometry node and a list of sharable attributes of its own (the attributes
    // themselves are shared).
    void userCopyShallow(const zuObject* from) override;
};

} // namespace Gui
} // namespace Tovi
