#pragma once
#include "foundation/math/zuVec.h"
#include "panelkit/framework/zuModel.h"

#include <cfloat>

namespace Tovi {
namespace Gui {

class zuGuiComponentNode;

// The view of a component's model that owns its appearance: the scene-graph nodes under the
// component's node, and the sizes the component accepts. initialize runs when the aspect is
// attached (its node is already set when the component links it), uninitialize when it is about to
// be detached (the node is still set), modelChanged for every other notification while attached.
//
// _node: back reference to the component's node, set while linked. _minSize / _maxSize: the
// smallest and largest size the aspect accepts.
#define ZU_FIELDS_zuGuiComponentAspect(F)                                                                    \
    F(zuGuiComponentNode*, _node, nullptr, .noWrite())                                                       \
    F(zuVec3f, _minSize, (zuVec3f(0, 0, 0)), )                                                               \
    F(zuVec3f, _maxSize, (zuVec3f(FLT_MAX, FLT_MAX, 1.0f)), )

class ZU_PANELKIT_API zuGuiComponentAspect : public zuView {
    ZU_DECLARE_CLASS(zuGuiComponentAspect, zuView)
public:
    // True for any zuGuiComponentModel.
    bool isCompatible(zuModel* model) override;
    // ATTACHED: initialize; DETACHED: uninitialize; anything else: modelChanged, while attached.
    void notify(const zuNotifyEvent& event) override;
    virtual void initialize() = 0;
    virtual void uninitialize() = 0;
    virtual void modelChanged(const zuNotifyEvent& event) = 0;

    zuGuiComponentNode* getNode() const { return _node; }
    void setNode(zuGuiComponentNode* node) { _node = node; }
    const zuVec3f& getMinSize() const { return _minSize; }
    const zuVec3f& getMaxSize() const { return _maxSize; }

    // A copy is placed nowhere.
    void userCopyShallow(const zuObject* from) override;
    // An aspect that goes while layout work of its waits forgets that work.
    void userRelease() override;

protected:
    // Layout work (sizes flowing up, stretching flowing down) is asked for here rather than done at
    // once, so that a tree of any depth settles without a call chain as deep as the tree: the
    // first request runs every request made until the tree has settled (zuLayoutQueue), nested
    // ones wait their turn. `work` is a bit set of the aspect's own kinds of work, handed to
    // runLayout together; requests of one aspect made before its turn are merged.
    void requestLayout(unsigned work);
    // Does the work asked for (only while the aspect is attached to a model).
    virtual void runLayout(unsigned /*work*/) {}

private:
    friend class zuLayoutQueue;
    unsigned _layoutWork = 0;  // waiting work; non-zero while queued
    uint32_t _layoutRound = 0; // the settling round that last queued this aspect
};

} // namespace Gui
} // namespace Tovi
