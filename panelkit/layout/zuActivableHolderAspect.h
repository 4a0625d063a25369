#pragma once
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransform.h"
#include "panelkit/framework/zuGuiComponentAspect.h"
#include "panelkit/layout/zuFieldSynchronizer.h"

namespace Tovi {
namespace Gui {

class zuActivableHolderModel;
class zuGuiComponent;

// Shows a pop-up: the activer's node in the holder's node, and, while the holder is active, the
// child's node beside it under a placing transform. The holder takes the activer's size (and
// minimum size); the child is placed on the _placement side of it, aligned as the other three
// fields say. Screen-centred alignments centre the child in the window, and a child placed left or
// right that would leave the window is placed on the other side when that leaves it less (the new
// side is kept for later showings); both need the holder to be in a GUI system.
//
// _switch: kept for the host, not used. _childTransform: places the child. _childSizeSynchronizer:
// keeps _childSize equal to the child's size. _activerSizeSynchronizer: keeps the holder's size
// equal to the activer's.
#define ZU_FIELDS_zuActivableHolderAspect(F)                                                                 \
    F(PLACEMENT, _placement, RIGHT, )                                                                        \
    F(VERTICAL_ALIGNMENT, _verticalAlignment, ALIGN_TOP, )                                                   \
    F(HORIZONTAL_ALIGNMENT, _horizontalAlignment, ALIGN_LEFT, )                                              \
    F(DEPTH_ALIGNMENT, _depthAlignment, ALIGN_BACK, )                                                        \
    F(zuSmartPointer<zuSwitch>, _switch, nullptr, .owned("Node"))                                            \
    F(zuSmartPointer<zuTransform>, _childTransform, nullptr, .owned("Node").noWrite())                       \
    F(zuSmartPointer<zuFieldSynchronizer>, _childSizeSynchronizer, nullptr, .noWrite())                      \
    F(zuSmartPointer<zuFieldSynchronizer>, _activerSizeSynchronizer, nullptr, .noWrite())

class ZU_PANELKIT_API zuActivableHolderAspect : public zuGuiComponentAspect {
public:
    enum PLACEMENT : int { BELOW = 0, ABOVE = 1, LEFT = 2, RIGHT = 3, OVER = 4, UNDER = 5 };
    enum VERTICAL_ALIGNMENT : int {
        ALIGN_TOP = 0,
        ALIGN_BOTTOM = 1,
        CENTER_VERTICAL = 2,
        CENTER_SCREEN_VERTICAL = 3
    };
    enum HORIZONTAL_ALIGNMENT : int {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        CENTER_SCREEN_HORIZONTAL = 3
    };
    enum DEPTH_ALIGNMENT : int { ALIGN_FRONT = 0, ALIGN_BACK = 1, CENTER_DEPTH = 2 };
    ZU_DECLARE_CLASS(zuActivableHolderAspect, zuGuiComponentAspect)
public:
    static zuMetaEnum* getPLACEMENTMetaEnum();
    static zuMetaEnum* getVERTICAL_ALIGNMENTMetaEnum();
    static zuMetaEnum* getHORIZONTAL_ALIGNMENTMetaEnum();
    static zuMetaEnum* getDEPTH_ALIGNMENTMetaEnum();

    bool isCompatible(zuModel* model) override;
    void initialize() override;
    // Closes the holder and takes the activer's and the child's nodes out.
    void uninitialize() override;
    void modelChanged(const zuNotifyEvent& event) override;

    // Keeps a child placed left or right inside the window; answers the placement it found.
    virtual PLACEMENT adjustPlacement();
    // Places the child transform from the sizes, the placement and the alignments.
    virtual void updateOffset();

    void setActiver(zuGuiComponent* activer);
    void setChild(zuGuiComponent* child);
    // Shows the held child while the holder is active; otherwise nothing is shown beside it.
    void setActive();

    PLACEMENT getPlacement() const { return _placement; }
    void setPlacement(PLACEMENT p);
    VERTICAL_ALIGNMENT getVerticalAlignment() const { return _verticalAlignment; }
    void setVerticalAlignment(VERTICAL_ALIGNMENT a);
    HORIZONTAL_ALIGNMENT getHorizontalAlignment() const { return _horizontalAlignment; }
    void setHorizontalAlignment(HORIZONTAL_ALIGNMENT a);
    DEPTH_ALIGNMENT getDepthAlignment() const { return _depthAlignment; }
    void setDepthAlignment(DEPTH_ALIGNMENT a);
    zuTransform* getChildTransform() const { return _childTransform; }

    // The path the class uses to find where a holder is in its GUI (one for the class).
    static zuGraphPath* getClassPath() { return s_path; }

    void userRelease() override;

private:
    zuActivableHolderModel* holderModel() const;
    static void makeClassPath();
    static void releaseClassPath();
    static void registerClass(zuMetaObject* m);
    // The holder node's translation in its GUI and the window size; false outside a GUI system.
    bool placeOnScreen(zuVec3f& position, zuVec2f& window) const;
    static zuGraphPath* s_path;
};

ZU_META_ENUM(ZU_PANELKIT_API, zuActivableHolderAspect::PLACEMENT)
ZU_META_ENUM(ZU_PANELKIT_API, zuActivableHolderAspect::VERTICAL_ALIGNMENT)
ZU_META_ENUM(ZU_PANELKIT_API, zuActivableHolderAspect::HORIZONTAL_ALIGNMENT)
ZU_META_ENUM(ZU_PANELKIT_API, zuActivableHolderAspect::DEPTH_ALIGNMENT)

} // namespace Gui
} // namespace Tovi
