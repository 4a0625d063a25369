#pragma once
#include "foundation/core/zuDependencyOrderedList.h"
#include "foundation/core/zuMemoryPoolContext.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "foundation/gfx/zuVisualContext.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

// A drawing pass bound to a visual context. A host runs its renderers every frame in two walks,
// traverse on all of them, then (if the context accepts the frame) draw on all of them, each call
// inside the renderer's memory-pool context. A renderer is ready to draw exactly while it holds a
// visual context: initializeDrawing has run for it and terminateDrawing has not.
#define ZU_FIELDS_zuRenderer(F)                                                                              \
    F(zuSmartPointer<zuVisualContext>, _visualContext, nullptr, .noWrite())                                  \
    F(zuSmartPointer<zuMemoryPoolContext>, _memoryPoolContext, nullptr, )

class ZU_PANELKIT_API zuRenderer : public zuObject {
    ZU_DECLARE_CLASS(zuRenderer, zuObject)
public:
    // Attaches, replaces or (with null) detaches the context: terminateDrawing for the old one,
    // then initializeDrawing for the new one, both inside the memory-pool context. Setting the
    // context already held does nothing. Releasing a renderer does not terminate its drawing;
    // the host detaches it first.
    void setVisualContext(zuVisualContext* context);
    zuVisualContext* getVisualContext() const { return _visualContext; }
    zuMemoryPoolContext* getMemoryPoolContext() const { return _memoryPoolContext; }
    void setMemoryPoolContext(zuMemoryPoolContext* context) { _memoryPoolContext = context; }
    // Make the memory-pool context current and stop it being current again; nothing without one.
    void pushMemoryPoolContext();
    void popMemoryPoolContext();

    // A visual context has just been attached.
    virtual void initializeDrawing() = 0;
    // The visual context is about to be detached or replaced.
    virtual void terminateDrawing() = 0;
    // First walk of a frame: culling, sorting, building what is to be drawn.
    virtual void traverse() = 0;
    // Second walk of a frame: the drawing itself.
    virtual void draw() = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuRendererList, zuRenderer)

// Renderers in the order their dependencies give. The walks hold each renderer while it runs and
// read the count again at every step, so a renderer may add or remove renderers (itself
// included) from inside its own call.
class ZU_PANELKIT_API zuRendererOrderedList : public zuTDependencyOrderedList<zuRenderer> {
    ZU_DECLARE_CLASS_(zuRendererOrderedList, zuDependencyOrderedList, ZU_NO_FIELDS)
public:
    // traverse on every renderer, in order, each inside its memory-pool context.
    void traverseAll();
    // draw on every renderer, likewise.
    void drawAll();
    // The host's frame: traverseAll, then, if the context begins a scene, drawAll and endScene.
    // False when the context skipped or refused the frame (nothing drawn).
    bool runFrame(zuVisualContext* context);
};

} // namespace Gui
} // namespace Tovi
