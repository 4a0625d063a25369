/*
 * Keeps the stack of contexts that decides which pool current work allocates from. Each push needs
 * a matching pop, as the reference taken by the one is dropped by the other. Null pushes add no
 * entry, so they must not be paired with a pop.
 */
#include "foundation/core/zuMemoryPoolContext.h"

#include "foundation/core/zuReport.h"

#include <vector>

ZU_IMPLEMENT_CLASS(zuMemoryPoolContext)

namespace {
// The process's current-context stack; contexts are pushed around every frame's work, so it keeps
// its capacity.
std::vector<zuMemoryPoolContext*>& contextStack() {
    static std::vector<zuMemoryPoolContext*> stack;
    return stack;
}
} // namespace

void zuMemoryPoolContext::push(zuMemoryPoolContext* context) {
    if (!context) return;
    context->incrementRefCount();
    contextStack().push_back(context);
}

void zuMemoryPoolContext::pop() {
    auto& stack = contextStack();
    if (stack.empty()) {
        zuReportWarning("Memory pool context popped while none is current");
        return;
    }
    zuMemoryPoolContext* top = stack.back();
    stack.pop_back();
    // The entry has left the stack before its reference is dropped, since that may end the
    // context's life.
    top->decrementRefCount();
}

zuMemoryPoolContext* zuMemoryPoolContext::getCurrent() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back();
}

int zuMemoryPoolContext::getDepth() { return static_cast<int>(contextStack().size()); }

zuMemoryPool* zuMemoryPoolContext::getCurrentMemoryPool() {
    zuMemoryPoolContext* c = getCurrent();
    return c ? c->getContextMemoryPool() : zuGetDefaultMemoryPool();
}
