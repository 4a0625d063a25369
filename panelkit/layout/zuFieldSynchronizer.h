#pragma once
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

class zuFieldSynchronizer;

// Watches one field of one model for a synchronizer. _synchronizer is a back reference to the
// owner; _field the watched field's key.
#define ZU_FIELDS_zuFieldChangeView(F)                                                                       \
    F(zuFieldSynchronizer*, _synchronizer, nullptr, .noWrite())                                              \
    F(zuSmartPointer<zuMetaField>, _field, nullptr, .noWrite())

class ZU_PANELKIT_API zuFieldChangeView : public zuView {
    ZU_DECLARE_CLASS(zuFieldChangeView, zuView)
public:
    bool isCompatible(zuModel* model) override { return model != nullptr; }
    // Being attached, or a change of the watched field, makes every other pair of the
    // synchronizer take this pair's value; a detach and other fields change nothing.
    void notify(const zuNotifyEvent& event) override;
    void setField(zuMetaField* field) { _field = field; }
    zuMetaField* getField() const { return _field; }

private:
    friend class zuFieldSynchronizer;
    // Copies the field `field` of `model` into this view's pair and, when that changed the value,
    // tells this view's model's views (this view excepted) of the change.
    void synchronizeTo(zuModel* model, const zuMetaField* field);
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuFieldChangeViewList, zuFieldChangeView)

// Keeps fields of several models equal: each (model, field) pair is watched by a change view, and
// a change of any one is copied into all the others, each of which tells its own model's views
// (with the copying view as source, so that the copy does not come straight back). Pairs are copied
// only between fields of the same kind and size.
//
// A copy that would not change a value is not made and tells nobody, so two synchronizers sharing
// a pair, or a ring of them, settle instead of passing the same value round for ever.
#define ZU_FIELDS_zuFieldSynchronizer(F) F(zuSmartPointer<zuFieldChangeViewList>, _views, nullptr, .owned())

class ZU_PANELKIT_API zuFieldSynchronizer : public zuObject {
    ZU_DECLARE_CLASS(zuFieldSynchronizer, zuObject)
public:
    // Adds the pair; the earlier pairs take its value at once. A pair whose field does not belong
    // to the model's class, or whose kind differs from the first pair's, is refused with a warning.
    bool appendModelAndField(zuModel* model, zuMetaField* field);
    // Removes every pair of that model and field.
    void removeModelAndField(zuModel* model, zuMetaField* field);
    // Removes the pair at `index` (nothing when out of range).
    void removeModelAndField(int index);
    int getCount() const { return static_cast<int>(_views->getCount()); }
    zuFieldChangeView* getView(int i) const {
        return i >= 0 ? _views->get(static_cast<uint32_t>(i)) : nullptr;
    }

    // The pairs stop watching their models.
    void userRelease() override;

private:
    friend class zuFieldChangeView;
    void synchronizeFrom(zuFieldChangeView* view);
    void detach(zuFieldChangeView* view);
};

} // namespace Gui
} // namespace Tovi
