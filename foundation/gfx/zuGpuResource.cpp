/*
 * Creates GL names in the current context and deletes them in the one that made them. Each context
 * id from open() has its own queue; release() compares the id a name was made under with that of
 * the current surface and queues the name when they differ. madeCurrent() empties the queue
 * through plain GL deletes, so the GL context must already be current when it runs.
 */
#include "foundation/gfx/zuGpuResource.h"

#include "foundation/gfx/zuRenderSurface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

namespace {

struct Pending {
    zuGpuResource::Kind kind;
    unsigned name;
};

struct Context {
    uint32_t id;
    std::vector<Pending> pending;
};

// The live GL contexts; a handful at most (a window, an offscreen surface or two).
std::vector<Context>& contexts() {
    static std::vector<Context> c;
    return c;
}
uint32_t lastId = 0;

// The pointer goes into the vector, so it holds only until the next open() or close().
Context* find(uint32_t id) {
    for (Context& c : contexts())
        if (c.id == id) return &c;
    return nullptr;
}

// 0 means that no surface is current; ids start at 1, so it matches no open context.
uint32_t currentContext() {
    zuRenderSurface* s = zuRenderSurface::getCurrent();
    return s ? s->getGpuContext() : 0;
}

void deleteNow(zuGpuResource::Kind kind, unsigned name) {
    if (kind == zuGpuResource::kTexture)
        glDeleteTextures(1, &name);
    else
        glDeleteBuffers(1, &name);
}

} // namespace

unsigned zuGpuResource::acquire() {
    uint32_t current = currentContext();
    if (!current) return 0;
    if (_name && _context == current) return _name;
    // Must come before _name is overwritten, or the old context's name could no longer be queued.
    release();
    if (_kind == kTexture)
        glGenTextures(1, &_name);
    else
        glGenBuffers(1, &_name);
    _context = _name ? current : 0;
    return _name;
}

bool zuGpuResource::isCurrentContext() const { return _name && _context == currentContext(); }

bool zuGpuResource::isUpToDate(uint64_t dataVersion) const {
    return _version == dataVersion && isCurrentContext();
}

void zuGpuResource::release() {
    if (_name) {
        // _context is nonzero whenever _name is, so with no current surface the name is queued.
        if (_context == currentContext())
            deleteNow(_kind, _name);
        else if (Context* c = find(_context))
            c->pending.push_back({_kind, _name});
    }
    _name = 0;
    _context = 0;
    _version = 0;
    _size = 0;
}

size_t zuGpuResource::getPendingDeletionCount() {
    size_t n = 0;
    for (const Context& c : contexts()) n += c.pending.size();
    return n;
}

uint32_t zuGpuContexts::open() {
    contexts().push_back({++lastId, {}});
    return lastId;
}

void zuGpuContexts::close(uint32_t id) {
    auto& all = contexts();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void zuGpuContexts::madeCurrent(uint32_t id) {
    Context* c = find(id);
    if (!c || c->pending.empty()) return;
    for (const Pending& p : c->pending) deleteNow(p.kind, p.name);
    c->pending.clear();
}
