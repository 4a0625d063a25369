#include "foundation/sg/zuIterateGraph.h"

#include <algorithm>
#include <cstdint>

size_t zuIterateGraph::NodeSet::slotOf(const zuNode* n) const {
    uint64_t h = (reinterpret_cast<uintptr_t>(n) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (_slots.size() - 1);
}

void zuIterateGraph::NodeSet::grow() {
    std::vector<const zuNode*> old;
    old.swap(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, nullptr);
    _count = 0;
    for (const zuNode* n : old)
        if (n) insert(n);
}

bool zuIterateGraph::NodeSet::insert(const zuNode* n) {
    // Linear probing, kept at most half full.
    if ((_count + 1) * 2 > _slots.size()) grow();
    for (size_t i = slotOf(n);; i = (i + 1) & (_slots.size() - 1)) {
        if (_slots[i] == n) return false;
        if (!_slots[i]) {
            _slots[i] = n;
            ++_count;
            return true;
        }
    }
}

bool zuIterateGraph::NodeSet::contains(const zuNode* n) const {
    if (_count == 0) return false;
    for (size_t i = slotOf(n);; i = (i + 1) & (_slots.size() - 1)) {
        if (_slots[i] == n) return true;
        if (!_slots[i]) return false;
    }
}

void zuIterateGraph::NodeSet::erase(const zuNode* n) {
    if (_count == 0) return;
    size_t mask = _slots.size() - 1, i = slotOf(n);
    while (_slots[i] != n) {
        if (!_slots[i]) return;
        i = (i + 1) & mask;
    }
    // Shift back the entries after the gap that would otherwise no longer be found.
    for (size_t j = (i + 1) & mask; _slots[j]; j = (j + 1) & mask) {
        size_t home = slotOf(_slots[j]);
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        _slots[i] = _slots[j];
        i = j;
    }
    _slots[i] = nullptr;
    --_count;
}

void zuIterateGraph::NodeSet::clear() {
    if (_count == 0) return;
    std::fill(_slots.begin(), _slots.end(), nullptr);
    _count = 0;
}

bool zuIterateGraph::enter(zuNode* node) {
    if (_once) _seen.insert(node);
    _path.insert(node);
    _stack.push_back({node, 0, false});
    Visit v = visit(node);
    if (v == kStop) return false;
    if (v == kSkipChildren) _stack.back().skip = true;
    return true;
}

bool zuIterateGraph::apply(zuNode* root) {
    _stack.clear();
    _path.clear();
    _seen.clear();
    bool finished = true;
    if (root && !enter(root)) finished = false;
    while (finished && !_stack.empty()) {
        Frame& top = _stack.back();
        zuGroup* g = top.skip ? nullptr : zuCast<zuGroup>(top.node.get());
        // The count is read at every step: visits may add or remove children.
        if (g && top.next < g->getChildCount()) {
            zuNode* child = g->getChild(top.next++);
            if (!child || _path.contains(child) || (_once && _seen.contains(child))) continue;
            if (!enter(child)) finished = false;
            continue;
        }
        // The path still ends at the node while it is left.
        leave(top.node.get());
        _path.erase(_stack.back().node.get());
        _stack.pop_back();
    }
    _stack.clear();
    _path.clear();
    return finished;
}

bool zuIsInSubGraph(zuNode* root, const zuNode* node) {
    if (!root || !node) return false;
    return !zuForEachNode(
        root, [node](zuNode* n) { return n != node; }, true);
}

zuIterateGraph::Visit zuGraphAnimator::visit(zuNode* node) {
    node->animate(_time);
    return kContinue;
}

void zuGraphAnimator::animate(zuNode* root, int64_t timeNs) {
    // Every path, not every node once: animating a shared node twice to one time changes nothing,
    // and needs no table of the nodes met.
    _time = timeNs;
    apply(root);
}

void zuAnimateGraph(zuNode* root, int64_t timeNs) {
    zuGraphAnimator animator;
    animator.animate(root, timeNs);
}
