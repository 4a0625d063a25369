#pragma once
#include "foundation/gfx/zuGfxApi.h"

#include <cstddef>
#include <cstdint>

// A GL object (a buffer or a texture) made for a CPU-side owner: a vertex array, an index array, an
// image. It is a plain member of its owner, not a reflected field, so copies of the owner start
// without one. It remembers the GL context that made the name and the owner's data version the GL
// object was filled from: an owner uploads again when its version moved on, or when it is drawn in
// another context (contexts here share no objects).
//
// A name is never deleted from the wrong context. When the resource goes (or is made again in
// another context), its name is deleted at once if its context is current, and otherwise queued
// for that context, which deletes it the next time it is made current; a context that has gone took
// its names with it, and the queued ones are dropped.
class ZU_GFX_API zuGpuResource {
public:
    enum Kind : uint8_t { kBuffer, kTexture };

    explicit zuGpuResource(Kind kind = kBuffer) : _kind(kind) {}
    ~zuGpuResource() { release(); }
    zuGpuResource(const zuGpuResource&) = delete;
    zuGpuResource& operator=(const zuGpuResource&) = delete;

    Kind getKind() const { return _kind; }
    // The GL name for the context current now (see zuRenderSurface::getCurrent), made there when
    // the resource has none or has one from another context; 0 when no context is current. A new
    // name starts at version 0 and size 0.
    unsigned acquire();
    // The name, whatever context made it (0 for none).
    unsigned getName() const { return _name; }
    // Whether the name was made by the current context and filled from `dataVersion`.
    bool isUpToDate(uint64_t dataVersion) const;
    bool isCurrentContext() const;

    // The owner's data version the GL object holds (0: never filled), and, for buffers, the bytes
    // the GL storage was allocated with (so that an edit of the same size can refill in place).
    uint64_t getVersion() const { return _version; }
    void setVersion(uint64_t version) { _version = version; }
    size_t getSize() const { return _size; }
    void setSize(size_t size) { _size = size; }

    // Gives the name up (deleted or queued as described above).
    void release();

    // GL names queued for deletion, over every live context (for tests and statistics).
    static size_t getPendingDeletionCount();

private:
    Kind _kind;
    unsigned _name = 0;
    uint32_t _context = 0;
    uint64_t _version = 0;
    size_t _size = 0;
};

// The context bookkeeping behind zuGpuResource, driven by the render surfaces: a surface opens a
// context id when it gets a GL context, runs the queued deletions each time it is made current and
// closes the id when its context goes.
namespace zuGpuContexts {
ZU_GFX_API uint32_t open();
ZU_GFX_API void close(uint32_t id);
// The context made current is `id`: deletes what was queued for it.
ZU_GFX_API void madeCurrent(uint32_t id);
} // namespace zuGpuContexts
