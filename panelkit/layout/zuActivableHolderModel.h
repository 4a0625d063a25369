#pragma once
#include "panelkit/layout/zuSimpleChildHolderModel.h"

namespace Tovi {
namespace Gui {

// A pop-up: an activer component (a button, an on/off switch ...) and a child panel shown beside
// it while _active. Both are children of the holder's component; one component cannot be both.
#define ZU_FIELDS_zuActivableHolderModel(F)                                                                  \
    F(zuSmartPointer<zuGuiComponent>, _activer, nullptr, )                                                   \
    F(bool, _active, false, )

class ZU_PANELKIT_API zuActivableHolderModel : public zuSimpleChildHolderModel {
    ZU_DECLARE_CLASS(zuActivableHolderModel, zuSimpleChildHolderModel)
public:
    zuGuiComponent* getActiver() const { return _activer; }
    // Tells the views (k_activer); the activer it replaces is let go of.
    bool setActiver(zuGuiComponent* activer);
    bool setChild(zuGuiComponent* child) override;
    bool isActive() const { return _active; }
    // Tells the views (k_active) when it changes.
    void setActive(bool active);

    void userCopyShallow(const zuObject* from) override;
};

} // namespace Gui
} // namespace Tovi
