#pragma once
// Depth-first walks over a scene graph, in child order, without recursion: the walk keeps its own
// stack, so the depth of a graph is limited only by memory. A node is met once per path that
// reaches it (a node under two groups is met twice) unless the walk is told to meet shared nodes
// once. A child that is already on the current path (a cycle, which only a damaged file can hold)
// is not entered again.
#include "foundation/sg/zuGroup.h"

#include <type_traits>
#include <vector>

class ZU_SG_API zuIterateGraph {
public:
    enum Visit {
        kContinue = 0,     // go on, into the node's children
        kSkipChildren = 1, // go on, but not below this node
        kStop = 2,         // end the walk
    };

    zuIterateGraph() = default;
    virtual ~zuIterateGraph() = default;
    zuIterateGraph(const zuIterateGraph&) = delete;
    zuIterateGraph& operator=(const zuIterateGraph&) = delete;

    // Walks the graph below and including `root`; false when a visit stopped it. A walk object may
    // be applied again and again: it keeps its storage, so a walk per frame allocates nothing once
    // it has walked a graph of that size.
    bool apply(zuNode* root);

    // Meet each node once however many paths reach it (default: once per path).
    void setVisitSharedOnce(bool once) { _once = once; }

    // During visit and leave: the path from the root to the node met (getPathNode(getDepth()) is
    // the node).
    int getDepth() const { return static_cast<int>(_stack.size()) - 1; }
    zuNode* getPathNode(int i) const {
        return i >= 0 && i < static_cast<int>(_stack.size()) ? _stack[static_cast<size_t>(i)].node.get()
                                                             : nullptr;
    }

protected:
    // Called before the node's children.
    virtual Visit visit(zuNode* node) = 0;
    // Called after the node's children (also for a node whose children were skipped).
    virtual void leave(zuNode* /*node*/) {}

private:
    struct Frame {
        // Held, so that a visit that edits the graph cannot free a node the walk still stands on.
        zuSmartPointer<zuNode> node;
        int next;
        bool skip;
    };
    // A set of nodes in one flat table that keeps its storage when cleared, so that walks allocate
    // nothing once the table has grown to the size of the graph.
    class NodeSet {
    public:
        bool insert(const zuNode* n);
        bool contains(const zuNode* n) const;
        void erase(const zuNode* n);
        void clear();

    private:
        size_t slotOf(const zuNode* n) const;
        void grow();
        std::vector<const zuNode*> _slots;
        size_t _count = 0;
    };
    bool enter(zuNode* node);
    std::vector<Frame> _stack;
    NodeSet _path;
    NodeSet _seen;
    bool _once = false;
};

// Calls fn(node) for every node below and including `root`, depth first in child order. fn answers
// a zuIterateGraph::Visit, a bool (false stops the walk) or nothing (void: go on everywhere). The
// answer is false when fn stopped the walk.
template <class Fn> bool zuForEachNode(zuNode* root, Fn&& fn, bool sharedOnce = false) {
    struct Walk final : zuIterateGraph {
        Fn& f;
        explicit Walk(Fn& fn_) : f(fn_) {}
        Visit visit(zuNode* node) override {
            using R = decltype(f(node));
            if constexpr (std::is_void_v<R>) {
                f(node);
                return kContinue;
            } else if constexpr (std::is_same_v<R, bool>) {
                return f(node) ? kContinue : kStop;
            } else {
                return static_cast<Visit>(f(node));
            }
        }
    } walk(fn);
    walk.setVisitSharedOnce(sharedOnce);
    return walk.apply(root);
}

// Whether `node` is `root` or lies below it.
ZU_SG_API bool zuIsInSubGraph(zuNode* root, const zuNode* node);

// Moves every time-driven node below and including `root` (transforms with a source, time
// switches) to a time in nanoseconds. Keep one for the frame loop: it allocates nothing once warm.
class ZU_SG_API zuGraphAnimator : private zuIterateGraph {
public:
    void animate(zuNode* root, int64_t timeNs);

private:
    Visit visit(zuNode* node) override;
    int64_t _time = 0;
};

// The same, once.
ZU_SG_API void zuAnimateGraph(zuNode* root, int64_t timeNs);
