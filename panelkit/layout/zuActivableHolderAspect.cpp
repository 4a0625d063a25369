/*
 * Keeps a pop-up's scene nodes in step with its model: the activer's node stands in the holder's
 * node, and the child's node hangs from a placing transform while the model is active.
 * modelChanged sends a new activer, child or active flag to the matching setter and a new size to
 * updateOffset. setActive brings the parts together: it empties the transform, works out the
 * offset, lets adjustPlacement change sides, then shows the child. Instances share one graph path,
 * s_path, which placeOnScreen fills and clears within a single call.
 */
#include "panelkit/layout/zuActivableHolderAspect.h"

#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/layout/zuActivableHolderModel.h"
#include "panelkit/system/zuGuiSystem.h"

namespace Tovi {
namespace Gui {

using Aspect = zuActivableHolderAspect;

ZU_DEFINE_META_ENUM(Aspect::PLACEMENT, "PLACEMENT", {"BELOW", Aspect::BELOW}, {"ABOVE", Aspect::ABOVE},
                    {"LEFT", Aspect::LEFT}, {"RIGHT", Aspect::RIGHT}, {"OVER", Aspect::OVER},
                    {"UNDER", Aspect::UNDER})
ZU_DEFINE_META_ENUM(Aspect::VERTICAL_ALIGNMENT, "VERTICAL_ALIGNMENT", {"ALIGN_TOP", Aspect::ALIGN_TOP},
                    {"ALIGN_BOTTOM", Aspect::ALIGN_BOTTOM}, {"CENTER_VERTICAL", Aspect::CENTER_VERTICAL},
                    {"CENTER_SCREEN_VERTICAL", Aspect::CENTER_SCREEN_VERTICAL})
ZU_DEFINE_META_ENUM(Aspect::HORIZONTAL_ALIGNMENT, "HORIZONTAL_ALIGNMENT", {"ALIGN_LEFT", Aspect::ALIGN_LEFT},
                    {"ALIGN_RIGHT", Aspect::ALIGN_RIGHT}, {"CENTER_HORIZONTAL", Aspect::CENTER_HORIZONTAL},
                    {"CENTER_SCREEN_HORIZONTAL", Aspect::CENTER_SCREEN_HORIZONTAL})
ZU_DEFINE_META_ENUM(Aspect::DEPTH_ALIGNMENT, "DEPTH_ALIGNMENT", {"ALIGN_FRONT", Aspect::ALIGN_FRONT},
                    {"ALIGN_BACK", Aspect::ALIGN_BACK}, {"CENTER_DEPTH", Aspect::CENTER_DEPTH})

zuGraphPath* zuActivableHolderAspect::s_path = nullptr;

// Skips an enum the class already finds by name, so none is added twice. The hook drops the shared
// path when the class is unregistered.
void zuActivableHolderAspect::registerClass(zuMetaObject* m) {
    for (zuMetaEnum* e : {getPLACEMENTMetaEnum(), getVERTICAL_ALIGNMENTMetaEnum(),
                          getHORIZONTAL_ALIGNMENTMetaEnum(), getDEPTH_ALIGNMENTMetaEnum()})
        if (!m->findMetaEnum(e->getName().text())) m->appendMetaEnum(e);
    m->setUnregisterHook([](zuMetaObject*) { releaseClassPath(); });
    makeClassPath();
}

ZU_IMPLEMENT_CLASS(zuActivableHolderAspect, &zuActivableHolderAspect::registerClass)

zuMetaEnum* Aspect::getPLACEMENTMetaEnum() { return zuMetaEnumFor(static_cast<PLACEMENT*>(nullptr)); }
zuMetaEnum* Aspect::getVERTICAL_ALIGNMENTMetaEnum() {
    return zuMetaEnumFor(static_cast<VERTICAL_ALIGNMENT*>(nullptr));
}
zuMetaEnum* Aspect::getHORIZONTAL_ALIGNMENTMetaEnum() {
    return zuMetaEnumFor(static_cast<HORIZONTAL_ALIGNMENT*>(nullptr));
}
zuMetaEnum* Aspect::getDEPTH_ALIGNMENTMetaEnum() {
    return zuMetaEnumFor(static_cast<DEPTH_ALIGNMENT*>(nullptr));
}

// The static pointer is a raw one, so its reference is counted by hand here and given back in
// releaseClassPath. While the path exists, another call does nothing.
void zuActivableHolderAspect::makeClassPath() {
    if (s_path) return;
    s_path = zuCreate<zuGraphPath>(zuGetMemoryPool("Static"));
    s_path->incrementRefCount();
}

void zuActivableHolderAspect::releaseClassPath() {
    if (!s_path) return;
    zuGraphPath* path = s_path;
    s_path = nullptr;
    path->decrementRefCount();
}

void zuActivableHolderAspect::userRelease() {
    // Only an instance of exactly this class drops the path, and only when the class counts no
    // more than one instance; initialize makes it again for a later one.
    if (isOfExactType(getClassMeta()) && getClassMeta()->getInstanceCount() <= 1) releaseClassPath();
    Super::userRelease();
}

bool zuActivableHolderAspect::isCompatible(zuModel* model) {
    return model && model->isOfType(zuActivableHolderModel::getClassMeta());
}

// Callers test the result for null: setModel does not ask isCompatible, and there may be no model
// at all.
zuActivableHolderModel* zuActivableHolderAspect::holderModel() const {
    return zuCast<zuActivableHolderModel>(_model);
}

void zuActivableHolderAspect::initialize() {
    zuActivableHolderModel* m = holderModel();
    if (!m || !_node) return;
    _node->appendChild(_childTransform);
    setActiver(m->getActiver());
    setChild(m->getChild());
    setActive();
    makeClassPath();
}

void zuActivableHolderAspect::uninitialize() {
    if (zuActivableHolderModel* m = holderModel()) m->setActive(false);
    _activerSizeSynchronizer = nullptr;
    _childSizeSynchronizer = nullptr;
    _childTransform->removeAllChildren();
    // Everything in the node is the aspect's: the activer's node and the child transform.
    if (_node) _node->removeAllChildren();
}

void zuActivableHolderAspect::setActiver(zuGuiComponent* activer) {
    // Dropped before any early return, so the holder stops following the old activer even when no
    // new one comes.
    _activerSizeSynchronizer = nullptr;
    if (!_node) return;
    // The activer's node is whatever the node holds beside the child transform.
    for (int i = _node->getChildCount() - 1; i >= 0; --i)
        if (_node->getChild(i) != _childTransform.get()) _node->removeChild(i);
    zuActivableHolderModel* m = holderModel();
    if (!activer || !m) return;
    _minSize = activer->getMinSize();
    if (activer->getModel()) {
        _activerSizeSynchronizer = zuCreate<zuFieldSynchronizer>(getMemoryPool());
        _activerSizeSynchronizer->appendModelAndField(m, zuGuiComponentModel::getk_size());
        _activerSizeSynchronizer->appendModelAndField(activer->getModel(), zuGuiComponentModel::getk_size());
    }
    _node->insertChild(activer->getNode(), 0);
}

void zuActivableHolderAspect::setChild(zuGuiComponent* child) {
    _childSizeSynchronizer = nullptr;
    zuActivableHolderModel* m = holderModel();
    if (child && m && child->getModel()) {
        _childSizeSynchronizer = zuCreate<zuFieldSynchronizer>(getMemoryPool());
        _childSizeSynchronizer->appendModelAndField(m, zuSimpleChildHolderModel::getk_childSize());
        _childSizeSynchronizer->appendModelAndField(child->getModel(), zuGuiComponentModel::getk_size());
    }
    setActive();
}

void zuActivableHolderAspect::setActive() {
    // Cleared whatever is held: a child that was taken away must not stay on screen.
    _childTransform->removeAllChildren();
    zuActivableHolderModel* m = holderModel();
    if (!m || !m->getChild() || !m->isActive()) return;
    // The holder may have moved since the offset was worked out.
    updateOffset();
    // Done before the node goes in, so the child first appears on the side it will stay on.
    adjustPlacement();
    _childTransform->appendChild(m->getChild()->getNode());
}

void zuActivableHolderAspect::modelChanged(const zuNotifyEvent& event) {
    zuActivableHolderModel* m = holderModel();
    if (!m || event.type != zuNotifyEvent::FIELD_CHANGED) return;
    if (event.field == zuActivableHolderModel::k_activer) {
        setActiver(m->getActiver());
    } else if (event.field == zuSimpleChildHolderModel::k_child) {
        setChild(m->getChild());
    } else if (event.field == zuActivableHolderModel::k_active) {
        setActive();
    } else if (event.field == zuGuiComponentModel::k_size) {
        // The activer's minimum size may have changed with its size; the container above packs the
        // holder by it.
        if (zuGuiComponent* activer = m->getActiver()) _minSize = activer->getMinSize();
        // Only the offset follows a size change; the side is looked at again at the next
        // setActive.
        updateOffset();
    } else if (event.field == zuSimpleChildHolderModel::k_childSize) {
        updateOffset();
    }
}

// Goes from the model to its component, the GUI system and the renderer, and gives up at the first
// missing link. position and window are written only when the answer is true.
bool zuActivableHolderAspect::placeOnScreen(zuVec3f& position, zuVec2f& window) const {
    zuActivableHolderModel* m = holderModel();
    zuGuiComponent* holder = m ? m->getComponent() : nullptr;
    zuGuiSystem* system = holder ? holder->getGuiSystem() : nullptr;
    zuGuiSystemRenderer* renderer = system ? system->getRenderer() : nullptr;
    zuNode* root = renderer ? renderer->getRoot() : nullptr;
    zuGuiSystemModel* model = renderer ? renderer->getModel() : nullptr;
    if (!root || !model || !_node || !s_path) return false;
    if (!s_path->configure(root, _node)) return false;
    position = s_path->getInclusiveMatrix().getTranslation();
    window = model->getWindowSize();
    s_path->clear();
    return true;
}

// The placement fixes one axis outright and two of the three alignments settle the others; the
// alignment along the placement's own axis is ignored. The offset is relative to the holder, with
// y growing downwards: BELOW gives o.y = S.y, and a child 40 high placed ABOVE gives o.y = -40.
void zuActivableHolderAspect::updateOffset() {
    zuActivableHolderModel* m = holderModel();
    if (!m) return;
    const zuVec3f S = m->getSize(), C = m->getChildSize();
    zuVec3f o(0, 0, 0);
    bool screenKnown = false, screenTried = false;
    zuVec3f P(0, 0, 0);
    zuVec2f window(0, 0);
    // Looks the holder up at most once per call, and only if a screen-centred alignment asks; a
    // failed lookup is remembered too.
    auto onScreen = [&] {
        if (!screenTried) {
            screenTried = true;
            screenKnown = placeOnScreen(P, window);
        }
        return screenKnown;
    };
    auto horizontal = [&] {
        switch (_horizontalAlignment) {
        case ALIGN_LEFT:
            o.x = 0;
            break;
        case ALIGN_RIGHT:
            o.x = S.x - C.x;
            break;
        case CENTER_HORIZONTAL:
            o.x = (S.x - C.x) * 0.5f;
            break;
        case CENTER_SCREEN_HORIZONTAL:
            // Centres in the window, then takes off the holder's position because the offset is
            // relative to it. A window 800 wide, a child of 200 and P.x = 100 give 300 - 100 =
            // 200. When the holder cannot be found on screen the offset stays 0.
            if (onScreen()) o.x = (window.x - C.x) * 0.5f - P.x;
            break;
        }
    };
    auto vertical = [&] {
        switch (_verticalAlignment) {
        case ALIGN_TOP:
            o.y = 0;
            break;
        case ALIGN_BOTTOM:
            o.y = S.y - C.y;
            break;
        case CENTER_VERTICAL:
            o.y = (S.y - C.y) * 0.5f;
            break;
        case CENTER_SCREEN_VERTICAL:
            if (onScreen()) o.y = (window.y - C.y) * 0.5f - P.y;
            break;
        }
    };
    auto depth = [&] {
        switch (_depthAlignment) {
        case ALIGN_FRONT:
            o.z = S.z - C.z;
            break;
        case ALIGN_BACK:
            o.z = 0;
            break;
        case CENTER_DEPTH:
            o.z = (S.z - C.z) * 0.5f;
            break;
        }
    };
    switch (_placement) {
    case BELOW:
        o.y = S.y;
        horizontal();
        depth();
        break;
    case ABOVE:
        o.y = -C.y;
        horizontal();
        depth();
        break;
    case LEFT:
        o.x = -C.x;
        vertical();
        depth();
        break;
    case RIGHT:
        o.x = S.x;
        vertical();
        depth();
        break;
    case OVER:
        o.z = S.z;
        horizontal();
        vertical();
        break;
    case UNDER:
        o.z = -C.z;
        horizontal();
        vertical();
        break;
    }
    zuMatrix44f place;
    place.makeTranslation(o);
    _childTransform->setMatrix(place);
}

zuActivableHolderAspect::PLACEMENT zuActivableHolderAspect::adjustPlacement() {
    const PLACEMENT found = _placement;
    zuActivableHolderModel* m = holderModel();
    if (!m || (_placement != LEFT && _placement != RIGHT)) return found;
    zuVec3f P;
    zuVec2f window;
    if (!placeOnScreen(P, window)) return found;
    const zuVec3f S = m->getSize(), C = m->getChildSize();
    // L is the child's left edge if placed left, R its right edge if placed right. They overrun
    // the window by -L and R - W; a negative overrun means that side fits.
    const float W = window.x, L = P.x - C.x, R = P.x + S.x + C.x;
    // Switches only when the current side overruns and the other overruns less. With W = 800, P.x
    // = 700, S.x = 60 and C.x = 200, R = 960 overruns by 160 while L = 500 fits, so the child goes
    // LEFT. With W = 300, P.x = 100, S.x = 50 and C.x = 200, RIGHT overruns by 50 but LEFT would
    // by 100, so it stays. The same numbers cannot switch it back.
    if (_placement == RIGHT && R > W && R - W > -L) {
        _placement = LEFT;
        updateOffset();
    } else if (_placement == LEFT && L < 0 && -L > R - W) {
        _placement = RIGHT;
        updateOffset();
    }
    return found;
}

// Moves the child at once without checking the window; adjustPlacement does that at the next
// setActive and may replace the side given here.
void zuActivableHolderAspect::setPlacement(PLACEMENT p) {
    _placement = p;
    updateOffset();
}

void zuActivableHolderAspect::setVerticalAlignment(VERTICAL_ALIGNMENT a) {
    _verticalAlignment = a;
    updateOffset();
}

void zuActivableHolderAspect::setHorizontalAlignment(HORIZONTAL_ALIGNMENT a) {
    _horizontalAlignment = a;
    updateOffset();
}

void zuActivableHolderAspect::setDepthAlignment(DEPTH_ALIGNMENT a) {
    _depthAlignment = a;
    updateOffset();
}

} // namespace Gui
} // namespace Tovi
