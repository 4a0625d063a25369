#include "scenesmith/geometry/zuImpMorpher.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuNode.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

ZU_IMPLEMENT_CLASS(zuImpMorpher)

zuSmartPointer<zuNode> zuImpMorpher::createGeometryNode(zuImpVertexTable* table, zuIndexArray*,
                                                        zuVertexArray2*) {
    // The morph instance over a morph base, with the targets' deltas looked up per corner, comes
    // with the morphing builders; until then the group falls back to plain geometry.
    const zuImpGeometryBuilder2* builder = table ? table->getGeometryBuilder() : nullptr;
    if (builder && getTargetCount() > 0 && !_reported) {
        zuReportWarning("Geometry %s: morph targets are not built yet; the mesh is built without them.",
                        builder->getName());
        _reported = true;
    }
    return nullptr;
}
