/*
 * Registers the library's reflected classes and offers the C entry point through which a caller
 * obtains a library object. scenesmith_arkRegister does the work in a fixed sequence: it raises
 * the file-local flag, runs the registrations of the two libraries underneath, then goes through
 * this library's own classes one by one. createLibraryObject calls none of that itself; it only
 * passes on the address of the register function. The flag is the one piece of state here, and
 * nothing in this code lowers it again.
 */
#include "scenesmith/scenesmithLibrary.h"

#include "foundation/sg/zuSg.h"
#include "toolchest/toolchestLibrary.h"

#include "scenesmith/appearance/zuImpAttrBuilder.h"
#include "scenesmith/appearance/zuImpMipMapBuilder.h"
#include "scenesmith/appearance/zuImpTextureFilter.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/appearance/zuImpTextureSourceBuilder.h"
#include "scenesmith/appearance/zuImpBlendType.h"
#include "scenesmith/appearance/zuImpColorBuilder.h"
#include "scenesmith/appearance/zuImpEnvironmentChannel.h"
#include "scenesmith/appearance/zuImpMaterialBuilder.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/appearance/zuImpOpacityChannel.h"
#include "scenesmith/appearance/zuImpShaderChannel.h"
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/appearance/zuImpShaderManager.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryFlags.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryPatch.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"
#include "scenesmith/geometry/zuImpMorpher.h"
#include "scenesmith/geometry/zuImpMorphTarget.h"
#include "scenesmith/geometry/zuImpTriangle.h"
#include "scenesmith/geometry/zuImpTriangleGroup.h"
#include "scenesmith/geometry/zuImpVertex3D.h"
#include "scenesmith/geometry/zuImpVertexTable.h"
#include "scenesmith/geometry/zuImpVisibilityModule.h"
#include "scenesmith/rig/zuImpCameraBuilder.h"
#include "scenesmith/rig/zuImpJointBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"
#include "scenesmith/rig/zuImpSkin.h"
#include "scenesmith/scene/impIntObjectPool.h"
#include "scenesmith/scene/zuImpAnimatedGroupBuilder.h"
#include "scenesmith/scene/zuImpBezierKeyCurve.h"
#include "scenesmith/scene/zuImpDataPumpPool.h"
#include "scenesmith/scene/zuImpFileStructure.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"
#include "scenesmith/scene/zuImpId.h"
#include "scenesmith/scene/zuImpLodBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "scenesmith/scene/zuImpTransformBuilder.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"

namespace {
// Constant-initialised to false, so it has its value before any dynamic initialiser runs, and a
// registration made that early cannot have its true overwritten later. The unnamed namespace keeps
// it private to this source; other code reads and sets it through the two functions below.
bool initialized = false;
}

// Repeated calls change nothing, as the flag only ever goes to true. No class is registered by
// this, so a raised flag on its own does not prove that the class list below has run.
void _scenesmith_Init() { initialized = true; }
// Turns true at the first line of scenesmith_arkRegister, so it can already answer true while
// registration is still under way.
bool scenesmith_isInitialized() { return initialized; }

// There is no early return on the flag: a second call walks the whole list again, and every
// arkRegister called here has to cope with being repeated. A new reflected class needs its own
// line here as well as an include that declares it; leaving the line out still compiles.
void scenesmith_arkRegister() {
    // Comes before the registrations so that anything they run already sees the library as
    // initialised.
    _scenesmith_Init();
    // What the builders make and hold comes first, so that scenes read back by class name.
    zuSg_arkRegister();
    // This function lives in namespace Tovi, unlike zuSg_arkRegister and this library's own, hence
    // the qualifier.
    Tovi::toolchest_arkRegister();
    zuImpAnimatedGroupBuilder::arkRegister();
    zuImpAttrBuilder::arkRegister();
    // No header included above carries this class's name; its declaration arrives through another
    // one. The same goes for several pools, lists and channels further down, so removing an
    // include that seems unrelated can break this list.
    impTextureMatrixStateAttrPool::arkRegister();
    zuImpBezierKeyCurve::arkRegister();
    zuImpBezierKey::arkRegister();
    zuImpBlendId::arkRegister();
    zuImpBlendType::arkRegister();
    zuImpBlendedTriangleGroup::arkRegister();
    zuImpBumpShaderChannel::arkRegister();
    zuImpCameraBuilder::arkRegister();
    zuImpColorBuilder::arkRegister();
    impColorAttrPool::arkRegister();
    zuImpColorId::arkRegister();
    zuImpDataChannel::arkRegister();
    zuImpDataPumpPool::arkRegister();
    zuImpDiffuseShaderChannelList::arkRegister();
    zuImpDiffuseShaderChannel::arkRegister();
    zuImpDoubleId::arkRegister();
    zuImpEnvironmentChannel::arkRegister();
    zuImpFileStructure::arkRegister();
    zuImpFloatId::arkRegister();
    zuImpGeometryBuilder::arkRegister();
    // A list type is a class of its own beside its element type, so the pair takes two lines;
    // neither line here stands in for the other.
    zuImpGeometryBuilder2List::arkRegister();
    zuImpGeometryBuilder2::arkRegister();
    zuImpGeometryFlags::arkRegister();
    zuImpGeometryInstanceId::arkRegister();
    zuImpGeometryModuleList::arkRegister();
    zuImpGeometryModule::arkRegister();
    zuImpGeometryNormals::arkRegister();
    zuImpGeometryPatch::arkRegister();
    zuImpGeometryPositions::arkRegister();
    zuImpGeometryShaderModule::arkRegister();
    zuImpGeometryTextureCoordinates::arkRegister();
    zuImpGeometryVertexColors::arkRegister();
    zuImpGlossShaderChannel::arkRegister();
    zuImpGroupBuilder::arkRegister();
    zuImpIdList::arkRegister();
    zuImpId::arkRegister();
    zuImpIntId::arkRegister();
    impJointPool::arkRegister();
    zuImpJointBuilderList::arkRegister();
    zuImpJointBuilder::arkRegister();
    zuImpLightBuilderList::arkRegister();
    zuImpLightBuilder::arkRegister();
    zuImpLodBuilder::arkRegister();
    impLodChildrenPool::arkRegister();
    zuImpLodChildren::arkRegister();
    zuImpMaterial::arkRegister();
    zuImpMaterialBuilder::arkRegister();
    impASPMaterialAttrPool::arkRegister();
    impMaterialAttrPool::arkRegister();
    zuImpMaterialId::arkRegister();
    zuImpMipMapBuilder::arkRegister();
    impMipMapAttrPool::arkRegister();
    zuImpMipMapKLId::arkRegister();
    zuImpMorphTargetList::arkRegister();
    zuImpMorphTarget::arkRegister();
    zuImpMorpher::arkRegister();
    zuImpMultiTextureShaderBuilder::arkRegister();
    zuImpOpacityChannel::arkRegister();
    zuImpOutlineChannel::arkRegister();
    zuImpPlanarShadowBuilder::arkRegister();
    zuImpPointerId::arkRegister();
    zuImpReflectionShaderChannel::arkRegister();
    zuImpSceneGraphBuilder::arkRegister();
    zuImpShaderBuilderList::arkRegister();
    zuImpShaderBuilder::arkRegister();
    zuImpShaderChannelList::arkRegister();
    zuImpShaderChannel::arkRegister();
    zuImpShaderManager::arkRegister();
    impShaderFactoryPool::arkRegister();
    zuImpShadingChannel::arkRegister();
    zuImpShadowBuilder::arkRegister();
    zuImpSkin::arkRegister();
    zuImpSortedObjectPool::arkRegister();
    impIntObjectPool::arkRegister();
    zuImpStringId::arkRegister();
    zuImpSubfileStructureList::arkRegister();
    zuImpSubfileStructure::arkRegister();
    zuImpTextureFilter::arkRegister();
    zuImpTextureMapBuilder::arkRegister();
    impBlendFunctionAttrPool::arkRegister();
    impTextureBindAttrPool::arkRegister();
    zuImpTextureSourceBuilder::arkRegister();
    impTextureCoordSourceAttrPool::arkRegister();
    zuImpTransformBuilder::arkRegister();
    impVec3fPool::arkRegister();
    impMatrixPool::arkRegister();
    zuImpEmptyObjectBuilder::arkRegister();
    zuImpExternalObjectBuilder::arkRegister();
    impTreePool::arkRegister();
    zuImpTreeBuilderList::arkRegister();
    zuImpTreeBuilder::arkRegister();
    zuImpTriangleList::arkRegister();
    zuImpTriangle::arkRegister();
    zuImpTriangleTextureCoordsList::arkRegister();
    zuImpTriangleTextureCoords::arkRegister();
    zuImpTriangleGroupList::arkRegister();
    zuImpTriangleGroup::arkRegister();
    zuImpVertex3DListList::arkRegister();
    zuImpVertex3DList::arkRegister();
    zuImpVertex3D::arkRegister();
    zuImpVertexGroupList::arkRegister();
    zuImpVertexGroup::arkRegister();
    zuImpVertexTable::arkRegister();
    zuImpVisibilityModule::arkRegister();
}

// C linkage keeps the exported name unmangled, so a loader can look it up as plain text in
// whichever library it opened. As every library defines the same symbol, linking two of them
// statically into one binary would define it twice. The register function is passed by address and
// not called here, which leaves the moment of registration to the code that receives the object.
extern "C" void createLibraryObject(zuObject** out) { zuHandOutLibraryObject(out, &scenesmith_arkRegister); }
