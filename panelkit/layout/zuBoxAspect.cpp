/*
 * Keeps a scene graph and a set of sizes in step with a box model. The node's children,
 * _transformList and _childSizeObserverList are parallel to the model's children, so index i means
 * the same child in each, and the place functions change them together. Model events arrive in
 * modelChanged, which repairs those lists and requests work; runLayout later measures or
 * stretches. Measuring sets the model's size, and that change comes back through modelChanged as a
 * request to stretch the children. A child whose size changes asks for a new measuring through its
 * observer.
 */
#include "panelkit/layout/zuBoxAspect.h"

#include "foundation/math/zuAABox.h"
#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/layout/zuBoxModel.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_DEFINE_META_ENUM(zuBoxAspect::ORIENTATION, "ORIENTATION", {"HORIZONTAL", zuBoxAspect::HORIZONTAL},
                    {"VERTICAL", zuBoxAspect::VERTICAL}, {"STACK", zuBoxAspect::STACK})

namespace {
// The enumeration is appended only when it is not found, so a second run adds no duplicate.
void registerBoxAspect(zuMetaObject* m) {
    if (!m->findMetaEnum("ORIENTATION")) m->appendMetaEnum(zuBoxAspect::getORIENTATIONMetaEnum());
}

// Two NaN values count as the same here. With a plain comparison a NaN size would look changed
// after each layout, and the model would be set and its views told again each time.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(const zuVec3f& a, const zuVec3f& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
} // namespace

ZU_IMPLEMENT_CLASS(zuChildSizeObserver)
ZU_IMPLEMENT_OBJECT_LIST(zuChildSizeObserverList, zuChildSizeObserver)
ZU_IMPLEMENT_CLASS(zuBoxAspect, &registerBoxAspect)

zuMetaEnum* zuBoxAspect::getORIENTATIONMetaEnum() {
    return zuMetaEnumFor(static_cast<ORIENTATION*>(nullptr));
}

bool zuChildSizeObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiComponentModel::getClassMeta());
}

void zuChildSizeObserver::notify(const zuNotifyEvent& event) {
    if (event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuGuiComponentModel::k_size &&
        _boxAspect)
        _boxAspect->requestLayout(zuBoxAspect::kLayout);
}

bool zuBoxAspect::isCompatible(zuModel* model) {
    return model && model->isOfType(zuBoxModel::getClassMeta());
}

zuBoxModel* zuBoxAspect::boxModel() const { return zuCast<zuBoxModel>(_model); }

// The result indexes the components of a zuVec3f. A value outside the enumeration gives 0, the
// same as HORIZONTAL.
int zuBoxAspect::axis() const {
    switch (_orientation) {
    case VERTICAL:
        return 1;
    case STACK:
        return 2;
    default:
        return 0;
    }
}

// Needs a child at i in the model and lists that already hold the places before i, which is why
// initialize goes upwards from 0.
void zuBoxAspect::placeChild(int i) {
    zuBoxModel* m = boxModel();
    zuGuiComponent* child = m->getChild(i);
    zuSmartPointer<zuTransform> t = zuCreate<zuTransform>(zuGetMemoryPool("Node"));
    t->appendChild(child->getNode());
    _node->insertChild(t, i);
    _transformList->insert(static_cast<uint32_t>(i), t);
    zuSmartPointer<zuChildSizeObserver> observer = zuCreate<zuChildSizeObserver>(getMemoryPool());
    // The back reference is set before the model is attached. The attaching itself asks for no
    // layout, since the observer answers only to a changed k_size; the callers request one.
    observer->setBoxAspect(this);
    _childSizeObserverList->insert(static_cast<uint32_t>(i), observer);
    observer->setModel(child->getModel());
}

void zuBoxAspect::unplaceChild(int i) {
    // The transform is held here because _transformList counts no references and the node lets go
    // of it below.
    zuSmartPointer<zuTransform> t = getTransform(i);
    _transformList->remove(static_cast<uint32_t>(i));
    // The child's node is taken out first, so that it no longer hangs under a transform that is
    // going away.
    t->removeAllChildren();
    _node->removeChild(t.get());
    zuSmartPointer<zuChildSizeObserver> observer = _childSizeObserverList->get(static_cast<uint32_t>(i));
    _childSizeObserverList->remove(static_cast<uint32_t>(i));
    if (observer) {
        // The back reference is cleared before the model is detached, so nothing sent meanwhile
        // can reach this box.
        observer->setBoxAspect(nullptr);
        observer->setModel(nullptr);
    }
}

// The transform with its matrix and the observer are reused, so the lists keep their length and
// order. The caller has checked that i is in range.
void zuBoxAspect::replaceChild(int i) {
    zuGuiComponent* child = boxModel()->getChild(i);
    zuTransform* t = getTransform(i);
    t->removeAllChildren();
    t->appendChild(child->getNode());
    if (zuChildSizeObserver* observer = _childSizeObserverList->get(static_cast<uint32_t>(i)))
        observer->setModel(child->getModel());
}

void zuBoxAspect::initialize() {
    zuBoxModel* m = boxModel();
    if (!m || !_node) return;
    for (int i = 0; i < m->getChildCount(); ++i) placeChild(i);
    if (m->getChildCount() > 0) requestLayout(kLayout);
}

void zuBoxAspect::uninitialize() {
    // Emptied before the node drops the transforms, because the list does not keep them alive.
    _transformList->removeAll();
    // Goes from the last child down, so a removal does not shift the ones still to be removed.
    if (_node)
        for (int i = _node->getChildCount() - 1; i >= 0; --i) _node->removeChild(i);
    for (uint32_t i = 0; i < _childSizeObserverList->getCount(); ++i) {
        zuChildSizeObserver* observer = _childSizeObserverList->get(i);
        observer->setBoxAspect(nullptr);
        observer->setModel(nullptr);
    }
    _childSizeObserverList->removeAll();
}

void zuBoxAspect::rebuild() {
    uninitialize();
    initialize();
}

void zuBoxAspect::modelChanged(const zuNotifyEvent& event) {
    zuBoxModel* m = boxModel();
    if (!m || !_node) return;
    // Comes after a real size change and also when setPositionsAndSize reports a new minimum under
    // this field. The bound is made once with its minimum at the origin; afterwards only its
    // maximum follows the size.
    if (event.field == zuGuiComponentModel::k_size) {
        zuAABox* bound = _node->getBoundingBox();
        if (!bound) {
            bound = zuCreate<zuAABox>(_node->getMemoryPool());
            bound->setMin(zuVec3f(0, 0, 0));
            _node->setBound(bound);
        }
        bound->setMax(m->getSize());
        requestLayout(kStretch);
        return;
    }
    if (event.field != zuBoxModel::k_children) return;
    // The model has already changed when the event arrives, while the places still show the state
    // before it. With 3 places, an insertion at 1 is taken as a single step only if the model now
    // has 4 children; with 5 everything is rebuilt.
    const int places = static_cast<int>(_transformList->getCount());
    const int i = event.index;
    // Every change moves the children and the places one step together; anything else (a model
    // changed behind the aspect's back) is mended by placing all children afresh.
    switch (event.type) {
    case zuNotifyEvent::INSERTED:
        if (i < 0 || i > places || places + 1 != m->getChildCount()) {
            rebuild();
            return;
        }
        placeChild(i);
        requestLayout(kLayout);
        break;
    case zuNotifyEvent::REMOVED:
        if (i < 0 || i >= places || places - 1 != m->getChildCount()) {
            rebuild();
            return;
        }
        unplaceChild(i);
        requestLayout(kLayout);
        break;
    case zuNotifyEvent::FIELD_CHANGED:
        if (i < 0 || i >= places || places != m->getChildCount()) {
            rebuild();
            return;
        }
        replaceChild(i);
        break;
    default:
        break;
    }
}

void zuBoxAspect::setOrientation(ORIENTATION orientation) {
    _orientation = orientation;
    requestLayout(kLayout);
}

// For a horizontal box of size (50, 20, 0) and children with minimum sizes (30, 10, 0) and (40,
// 25, 0), the children are placed at x = 0 and x = 30 and s becomes (70, 25, 0). The extent along
// the axis starts from 0 each time, so the box can shrink that way when a child leaves.
void zuBoxAspect::setPositionsAndSize() {
    zuBoxModel* m = boxModel();
    if (!m) return;
    const int a = axis();
    zuVec3f p(0, 0, 0);
    zuVec3f s = m->getSize();
    s[a] = 0;
    const int n = m->getChildCount();
    for (int i = 0; i < n; ++i) {
        const zuGuiComponent* child = m->getChild(i);
        const zuVec3f min = child ? child->getMinSize() : zuVec3f(0, 0, 0);
        if (zuTransform* t = getTransform(i)) {
            zuMatrix44f place;
            place.makeTranslation(p);
            t->setMatrix(place);
        }
        p[a] += min[a];
        s[a] = p[a];
        for (int b = 0; b < 3; ++b)
            if (b != a && min[b] > s[b]) s[b] = min[b];
    }
    // Compared before _minSize is overwritten, and _minSize is stored before the views are told.
    // Each of the three branches leads to a stretch: the first two through the k_size event, the
    // last by asking for it directly. The middle one is needed because an unchanged size would
    // otherwise hide a new minimum from an enclosing box.
    const bool minChanged = !same(s, _minSize);
    _minSize = s;
    if (!same(s, m->getSize()))
        m->setSize(s);
    else if (minChanged)
        m->notifyFieldChanged(zuGuiComponentModel::k_size);
    else
        requestLayout(kStretch);
}

// In a horizontal box of size (70, 25, 0), a child of size (30, 10, 0) with maximum (100, 20, 0)
// gets (30, 20, 0): its own x, and the box's y cut to the maximum.
void zuBoxAspect::setChildrenSizes() {
    zuBoxModel* m = boxModel();
    if (!m) return;
    const int a = axis();
    for (int i = 0; i < m->getChildCount(); ++i) {
        zuGuiComponent* child = m->getChild(i);
        if (!child || !child->getModel()) continue;
        zuVec3f t = m->getSize();
        t[a] = child->getSize()[a];
        const zuVec3f max = child->getMaxSize();
        // The maximum also limits the extent along the axis. A NaN maximum limits nothing, because
        // the comparison is then false.
        for (int b = 0; b < 3; ++b)
            if (max[b] < t[b]) t[b] = max[b];
        child->setSize(t);
    }
}

void zuBoxAspect::runLayout(unsigned work) {
    // A layout always ends in a stretch of the children (asked for anew), so one pending with it
    // is not run twice.
    if (work & kLayout)
        setPositionsAndSize();
    else if (work & kStretch)
        setChildrenSizes();
}

} // namespace Gui
} // namespace Tovi
