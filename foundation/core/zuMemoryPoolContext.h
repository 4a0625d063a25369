#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/core/zuStringRef.h"

// A memory-pool context names the pool that work done "inside" it allocates from. Contexts are
// made current by pushing them on the process's context stack and stop being current when popped;
// the stack holds a reference to each context on it. Code that allocates on behalf of whoever is
// running asks zuMemoryPoolContext::getCurrentMemoryPool().
#define ZU_FIELDS_zuMemoryPoolContext(F) F(zuStringRef, _poolName, nullptr, )

class ZU_CORE_API zuMemoryPoolContext : public zuObject {
    ZU_DECLARE_CLASS(zuMemoryPoolContext, zuObject)
public:
    void setPoolName(const char* name) { _poolName = zuStringRef(name); }
    const char* getPoolName() const { return _poolName.c_str(); }
    // The named pool, or the default pool when no name is set.
    zuMemoryPool* getContextMemoryPool() const { return zuGetMemoryPool(_poolName.c_str()); }

    // The stack of current contexts. Pushing null is ignored; popping an empty stack is reported.
    static void push(zuMemoryPoolContext* context);
    static void pop();
    static zuMemoryPoolContext* getCurrent();
    static int getDepth();
    // The current context's pool, or the default pool when no context is current.
    static zuMemoryPool* getCurrentMemoryPool();
};
