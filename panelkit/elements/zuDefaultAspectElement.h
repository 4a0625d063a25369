#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/sg/zuTransform.h"
#include "panelkit/elements/zuColorChanger.h"
#include "panelkit/text/zuGeometryElement.h"

namespace Tovi {
namespace Gui {

class zuGuiComponentModel;

// One element of a default aspect: a drawn element placed inside the component by a transform of
// its own, coloured from the component's state by a colour changer. Its minimum size is the
// element's natural size plus a margin on each side; given the component's size it places the
// element by its fit mode, centred vertically:
//
//   LEFT_ALIGN     at the left margin, natural size
//   CENTER         centred across the component (margins ignored), natural size
//   RIGHT_ALIGN    against the right edge (margins ignored), natural size
//   FIT_TO_PARENT  inside the margins, stretched to fill them (text keeps its natural size)
//
// _geometryElement: what is drawn. _colorChanger: where the colour comes from (without one the
// element keeps its colour). _transform: places the element (its geometry is the transform's
// child). Setting the fit mode or margins changes nothing until the next size.
#define ZU_FIELDS_zuDefaultAspectElement(F)                                                                  \
    F(zuSmartPointer<zuGeometryElement>, _geometryElement, nullptr, )                                        \
    F(zuSmartPointer<zuColorChanger>, _colorChanger, nullptr, )                                              \
    F(zuSmartPointer<zuTransform>, _transform, nullptr, .owned("Node"))                                      \
    F(FIT_MODE, _fitMode, LEFT_ALIGN, )                                                                      \
    F(float, _hMargin, 0.0f, )                                                                               \
    F(float, _vMargin, 0.0f, )

class ZU_PANELKIT_API zuDefaultAspectElement : public zuObject {
public:
    enum FIT_MODE : int { LEFT_ALIGN = 0, CENTER = 1, RIGHT_ALIGN = 2, FIT_TO_PARENT = 3 };
    ZU_DECLARE_CLASS(zuDefaultAspectElement, zuObject)
public:
    static zuMetaEnum* getFIT_MODEMetaEnum();

    // Shows `element` under the transform, in place of the element shown before.
    void setGeometryElement(zuGeometryElement* element);
    zuGeometryElement* getGeometryElement() const { return _geometryElement; }
    void setColorChanger(zuColorChanger* changer) { _colorChanger = changer; }
    zuColorChanger* getColorChanger() const { return _colorChanger; }
    zuTransform* getTransform() const { return _transform; }
    void setFitMode(FIT_MODE mode) { _fitMode = mode; }
    FIT_MODE getFitMode() const { return _fitMode; }
    void setHMargin(float margin) { _hMargin = margin; }
    float getHMargin() const { return _hMargin; }
    void setVMargin(float margin) { _vMargin = margin; }
    float getVMargin() const { return _vMargin; }

    // The element's natural size plus both margins on each axis ((2 h, 2 v, 0) without an element).
    zuVec3f getMinSize() const;
    // Places (and for FIT_TO_PARENT stretches) the element inside a component of `size`.
    void setSize(const zuVec3f& size);
    // Colours the element as its changer says for the model's state.
    void setColor(zuGuiComponentModel* model);

    // A copy shows a copy of the element, coloured the same way, under a transform of its own.
    void userCopyShallow(const zuObject* from) override;
};

ZU_META_ENUM(ZU_PANELKIT_API, zuDefaultAspectElement::FIT_MODE)

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuDefaultAspectElementList, zuDefaultAspectElement)

} // namespace Gui
} // namespace Tovi
