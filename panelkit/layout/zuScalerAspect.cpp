/*
 * Keeps a scaler and its one child in step through queued layout work. A change in the model picks
 * a direction, and the layout pass later carries the size down to the child or up to the scaler.
 * Both ways meet in the model's child size field, which a synchronizer couples with the child's
 * own size. Sizes written here name this aspect as their source. The scale itself goes straight
 * into the matrix of the transform above the child's node.
 */
#include "panelkit/layout/zuScalerAspect.h"

#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/layout/zuScalerModel.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuScalerAspect)

namespace {
// A component that is not a number stays the same, so that it ends a chain of changes too.
bool same(const zuVec3f& a, const zuVec3f& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}
} // namespace

bool zuScalerAspect::isCompatible(zuModel* model) {
    return model && model->isOfType(zuScalerModel::getClassMeta());
}

zuScalerModel* zuScalerAspect::scalerModel() const { return zuCast<zuScalerModel>(_model); }

void zuScalerAspect::initialize() {
    zuScalerModel* m = scalerModel();
    if (!m || !_node) return;
    _node->appendChild(_childTransform);
    setChild(m->getChild());
    updateTransform();
}

void zuScalerAspect::uninitialize() {
    if (_node) _node->removeChild(_childTransform.get());
    _childTransform->removeAllChildren();
    _childSizeSynchronizer = nullptr;
}

void zuScalerAspect::setChild(zuGuiComponent* child) {
    // The old node and the old synchronizer go before the null check, so that a null child leaves
    // nothing shown and nothing coupled.
    _childTransform->removeAllChildren();
    _childSizeSynchronizer = nullptr;
    zuScalerModel* m = scalerModel();
    if (!child || !m) return;
    if (child->getModel()) {
        _childSizeSynchronizer = zuCreate<zuFieldSynchronizer>(getMemoryPool());
        _childSizeSynchronizer->appendModelAndField(m, zuSimpleChildHolderModel::getk_childSize());
        // Copies the child's size into _childSize.
        _childSizeSynchronizer->appendModelAndField(child->getModel(), zuGuiComponentModel::getk_size());
    }
    _childTransform->appendChild(child->getNode());
    follow(kFromChild);
}

void zuScalerAspect::modelChanged(const zuNotifyEvent& event) {
    zuScalerModel* m = scalerModel();
    if (!m || event.type != zuNotifyEvent::FIELD_CHANGED) return;
    if (event.field == zuSimpleChildHolderModel::k_child) {
        setChild(m->getChild());
    } else if (event.field == zuScalerModel::k_scale) {
        // A new scale keeps the child's size and resizes the scaler: a child 10 wide whose scale
        // goes from 1 to 2 makes the scaler 20 wide.
        follow(kFromChild);
        updateTransform();
    } else if (event.field == zuGuiComponentModel::k_size) {
        follow(kToChild);
    } else if (event.field == zuSimpleChildHolderModel::k_childSize) {
        follow(kFromChild);
    }
}

void zuScalerAspect::follow(Direction direction) {
    _direction = direction;
    requestLayout(1);
}

// The work bits are not read: the stored direction alone decides which side is written.
void zuScalerAspect::runLayout(unsigned) { _direction == kToChild ? updateChildSize() : updateSize(); }

void zuScalerAspect::updateTransform() {
    zuScalerModel* m = scalerModel();
    if (!m) return;
    zuMatrix44f scale;
    scale.makeScale(m->getScale());
    _childTransform->setMatrix(scale);
}

void zuScalerAspect::updateChildSize() {
    zuScalerModel* m = scalerModel();
    if (!m) return;
    zuVec3f c = m->getChildSize();
    const zuVec3f size = m->getSize(), scale = m->getScale();
    // A size of 30 at scale 2 gives the child 15. An axis whose scale is zero, infinite or not a
    // number is skipped and keeps the value read above.
    for (int a = 0; a < 3; ++a)
        if (scale[a] != 0 && std::isfinite(scale[a])) c[a] = size[a] / scale[a];
    m->setChildSize(c, this);
}

void zuScalerAspect::updateSize() {
    zuScalerModel* m = scalerModel();
    if (!m) return;
    const zuVec3f c = m->getChildSize(), scale = m->getScale();
    // The container above packs the scaler by its minimum size: the child's, scaled.
    const zuGuiComponent* child = m->getChild();
    const zuVec3f childMin = child ? child->getMinSize() : zuVec3f(0, 0, 0);
    const zuVec3f min(childMin.x * scale.x, childMin.y * scale.y, childMin.z * scale.z);
    // Compared before _minSize is overwritten, and stored before any notification, so that a
    // listener finds the new minimum.
    const bool minChanged = !same(min, _minSize);
    _minSize = min;
    const zuVec3f size(c.x * scale.x, c.y * scale.y, c.z * scale.z);
    // The minimum can move alone: at scale 2, a child that stays 10 wide while its minimum goes
    // from 4 to 6 leaves the size at 20 but lifts the minimum from 8 to 12. The size notification
    // is then sent by hand.
    if (!same(size, m->getSize()))
        m->setSize(size, this);
    else if (minChanged)
        m->notifyFieldChanged(zuGuiComponentModel::k_size, this);
}

} // namespace Gui
} // namespace Tovi
