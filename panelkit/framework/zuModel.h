#pragma once
// Models and the views that watch them. A model tells its views about every change through one
// synchronous call, zuView::notify; views attach and detach through zuView::setModel only.
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

class zuModel;
class zuView;

// What a model tells its views. Passed by constant reference; not a reflected class.
struct zuNotifyEvent {
    enum Type : int {
        ATTACHED = 0,      // the view has just been attached to the model
        DETACHED = 1,      // the view is about to be detached from the model
        FIELD_CHANGED = 2, // a field changed (for a list field: the element at index was replaced)
        INSERTED = 3,      // an element was inserted into a list field at index
        REMOVED = 4,       // an element was removed from a list field at index
    };
    int type = FIELD_CHANGED;
    // The view that caused the change; it is not told about it. Null when no view caused it.
    zuView* source = nullptr;
    // The model's field key (zuGuiComponentModel::k_pushed, ...) for changes; null for attach and
    // detach.
    const zuMetaField* field = nullptr;
    // The position in a list field; -1 for anything else.
    int index = -1;
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuViewList, zuView)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_PANELKIT_API, zuNonRefCountedViewList, zuView)
ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuModelList, zuModel)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_PANELKIT_API, zuNonRefCountedModelList, zuModel)

// _views: the attached views, without references. A detached view leaves a null entry that the
// next attach reuses, so the list keeps its length and views keep their places.
#define ZU_FIELDS_zuModel(F) F(zuSmartPointer<zuNonRefCountedViewList>, _views, nullptr, .owned().noWrite())

class ZU_PANELKIT_API zuModel : public zuObject {
    ZU_DECLARE_CLASS(zuModel, zuObject)
public:
    // Calls notify on every attached view except event.source, in list order. The count is read
    // again after every call, so a view attached during the walk hears the event too; views may
    // change the model while they are told (the nested change is told at once). The model and the
    // view being told are held during the call, so a view may release either.
    void notifyAllViews(const zuNotifyEvent& event);
    // The three kinds of change, told to every view but `source`.
    void notifyFieldChanged(const zuMetaField* field, zuView* source = nullptr, int index = -1);
    void notifyInserted(const zuMetaField* field, int index, zuView* source = nullptr);
    void notifyRemoved(const zuMetaField* field, int index, zuView* source = nullptr);

    // Entries may be null (holes left by detached views).
    int getViewCount() const { return static_cast<int>(_views->getCount()); }
    zuView* getView(int i) const { return i >= 0 ? _views->get(static_cast<uint32_t>(i)) : nullptr; }
    // The number of views attached now.
    int getAttachedViewCount() const;

    // Detaches every view still attached (each hears DETACHED, then forgets the model).
    void userRelease() override;
    // A copy starts with no views.
    void userCopyShallow(const zuObject* from) override;

private:
    friend class zuView;
    // Puts the view into the first hole (or at the end) and tells it ATTACHED.
    void appendView(zuView* view);
    // Tells the view DETACHED, then leaves a hole where it was.
    void removeView(zuView* view);
};

// Something that watches one model. _model is a back reference: the model does not keep its views
// alive and a view does not keep its model alive; whichever goes first detaches them.
#define ZU_FIELDS_zuView(F) F(zuModel*, _model, nullptr, .noWrite())

class ZU_PANELKIT_API zuView : public zuObject {
    ZU_DECLARE_CLASS(zuView, zuObject)
public:
    // Detaches from the current model (which tells this view DETACHED), then attaches to `model`
    // (which tells it ATTACHED). The base never asks isCompatible; callers may.
    void setModel(zuModel* model);
    zuModel* getModel() const { return _model; }

    // Whether this view can work with the model.
    virtual bool isCompatible(zuModel* model) = 0;
    virtual void notify(const zuNotifyEvent& event) = 0;

    void userRelease() override;
    // A copy watches nothing.
    void userCopyShallow(const zuObject* from) override;

private:
    friend class zuModel;
};

} // namespace Gui
} // namespace Tovi
