/*
 * Keeps a shader's channels together with the texture coordinates they read, and turns the
 * shader's settings into attributes of an attribute set. Appending a channel decides whether it
 * shares an earlier coordinate, and the coordinate queries then go from coordinate to channel.
 * Attributes come from pools reached through the scene builder, so that must be set before state
 * is inserted. For material mode, lighting and culling the shader's own setting wins and the tree
 * builder's is the fallback. The geometry road and the vertex-table road differ in how they detect
 * vertex colours, then meet in the same material and colour code.
 */
#include "scenesmith/appearance/zuImpShaderBuilder.h"

#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/gfx/zuImage.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"
#include "scenesmith/geometry/zuImpVertexTable.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <cstring>

using Shader = zuImpShaderBuilder;

ZU_DEFINE_META_ENUM(zuImpShaderBuilder::PolygonMode, "PolygonMode",
                    {"FillPolygonMode", Shader::FillPolygonMode},
                    {"LinePolygonMode", Shader::LinePolygonMode},
                    {"PointPolygonMode", Shader::PointPolygonMode},
                    {"DontSpecifyPolygonMode", Shader::DontSpecifyPolygonMode})
ZU_DEFINE_META_ENUM(zuImpShaderBuilder::ShadingMode, "ShadingMode", {"SmoothMode", Shader::SmoothMode},
                    {"FacetedMode", Shader::FacetedMode},
                    {"DontSpecifyShadingMode", Shader::DontSpecifyShadingMode})
ZU_DEFINE_META_ENUM(zuImpShaderBuilder::TextureSource, "TextureSource",
                    {"TextureSourceVertex", Shader::TextureSourceVertex},
                    {"TextureSourceCamera", Shader::TextureSourceCamera},
                    {"TextureSourceSphere", Shader::TextureSourceSphere})
ZU_DEFINE_META_ENUM(zuImpShaderBuilder::LocalMaterialMode, "LocalMaterialMode",
                    {"UseVertexAsDiffuseColor", Shader::UseVertexAsDiffuseColor},
                    {"UseVertexAsEmissiveColor", Shader::UseVertexAsEmissiveColor},
                    {"DontSpecifyMaterialMode", Shader::DontSpecifyMaterialMode})
ZU_DEFINE_META_ENUM(zuImpShaderBuilder::LocalLigtingState, "LocalLigtingState",
                    {"DisableLighting", Shader::DisableLighting}, {"EnableLighting", Shader::EnableLighting},
                    {"DontSpecifyLighting", Shader::DontSpecifyLighting})
ZU_DEFINE_META_ENUM(zuImpShaderBuilder::LocalFaceCullingState, "LocalFaceCullingState",
                    {"DontSpecifyFaceCulling", Shader::DontSpecifyFaceCulling},
                    {"BackFaceCulling", Shader::BackFaceCulling},
                    {"FrontFaceCulling", Shader::FrontFaceCulling},
                    {"DisableFaceCulling", Shader::DisableFaceCulling})

namespace {
// The null pointers only carry the enum type to zuMetaEnumFor; there is no object behind them. An
// enum added to the tables above needs its line here to be registered with the class.
void registerEnums(zuMetaObject*) {
    zuMetaEnumFor(static_cast<Shader::PolygonMode*>(nullptr));
    zuMetaEnumFor(static_cast<Shader::ShadingMode*>(nullptr));
    zuMetaEnumFor(static_cast<Shader::TextureSource*>(nullptr));
    zuMetaEnumFor(static_cast<Shader::LocalMaterialMode*>(nullptr));
    zuMetaEnumFor(static_cast<Shader::LocalLigtingState*>(nullptr));
    zuMetaEnumFor(static_cast<Shader::LocalFaceCullingState*>(nullptr));
}
} // namespace

ZU_IMPLEMENT_CLASS(zuImpShaderBuilder, &registerEnums)
ZU_IMPLEMENT_OBJECT_LIST(zuImpShaderBuilderList, zuImpShaderBuilder)

zuImpSceneGraphBuilder* zuImpShaderBuilder::root() const {
    // Reports on each call without a scene builder. The insert methods therefore ask for it after
    // their other tests, so a shader with nothing to insert stays silent, and then use _root
    // directly.
    if (!_root) zuReportError("The scene builder should not be NULL.");
    return _root;
}

// ---- channels and texture coordinates ---------------------------------------------------------------

void zuImpShaderBuilder::appendChannel(zuImpShaderChannel* channel) {
    if (!channel) return;
    // Both counts are taken before anything is appended: n becomes the new channel's index, m the
    // coordinate it gets if it cannot share one.
    const int n = getChannelCount(), m = getTextureCoordCount();
    _channelList->append(channel);
    if (channel->getUVSetIndex() < 0) {
        channel->setTextureCoord(-1);
        return;
    }
    // The new coordinate is entered first and taken back when an earlier one serves. With UV sets
    // 0, 1, 0 and equal transforms, the third channel enters as coordinate 2, matches coordinate 0
    // and is removed again: the list stays [0, 1] and the channels read 0, 1, 0.
    _textureCoordToChannel->append(n);
    channel->setTextureCoord(m);
    for (int k = 0; k < m; ++k) {
        const zuImpShaderChannel* owner = getTextureCoordChannel(k);
        if (!owner || owner->getUVSetIndex() != channel->getUVSetIndex()) continue;
        // With texture matrices the transform is applied per unit, so one UV set serves channels
        // with different transforms. Without them the transform is part of the coordinates and
        // must be equal. The flag is read at the time of appending, so changing it later does not
        // regroup channels already here.
        if (_createTextureMatrix || owner->hasSameUVTransform(channel)) {
            channel->setTextureCoord(k);
            _textureCoordToChannel->remove(_textureCoordToChannel->getCount() - 1);
            return;
        }
    }
}

zuImpShaderChannel* zuImpShaderBuilder::getChannel(int i) const {
    return i >= 0 && i < getChannelCount() ? _channelList->get(static_cast<uint32_t>(i)) : nullptr;
}

zuImpShaderChannel* zuImpShaderBuilder::getTextureCoordChannel(int coord) const {
    if (coord < 0 || coord >= getTextureCoordCount()) return nullptr;
    return getChannel(_textureCoordToChannel->get(static_cast<uint32_t>(coord)));
}

// Takes a texture coordinate, while getUVSetIndexInShader takes a channel index. With channels on
// UV sets 0, 1, 0 sharing two coordinates, index 2 gives -1 here and 0 there.
int zuImpShaderBuilder::getUVSetIndex(int coord) const {
    const zuImpShaderChannel* c = getTextureCoordChannel(coord);
    return c ? c->getUVSetIndex() : -1;
}

int zuImpShaderBuilder::getUVSetIndexInShader(int channel) const {
    const zuImpShaderChannel* c = getChannel(channel);
    return c ? c->getUVSetIndex() : -1;
}

// True only for a transform of exactly one key that has to be worked into the coordinates;
// otherwise `matrix` is left untouched. Transforms with two or more keys, or any keys when texture
// matrices are on, are the business of createTextureMatrixTransform.
bool zuImpShaderBuilder::getTextureCoordMatrix(int coord, zuMatrix44f& matrix) const {
    if (_createTextureMatrix) return false;
    const zuImpShaderChannel* c = getTextureCoordChannel(coord);
    const zuImpTransformBuilder* t = c ? c->getTransformBuilder() : nullptr;
    if (!t || t->getKeyCount() != 1) return false;
    matrix = t->getKeyMatrix(0);
    return true;
}

zuMatrix44f zuImpShaderBuilder::getTextureCoordTransform(int coord) const {
    const zuImpShaderChannel* c = getTextureCoordChannel(coord);
    return c ? c->getUVTransform() : zuMatrix44f();
}

// To walk through several channels of a type, pass the last answer plus 1 as the next start; -1
// ends the walk. A negative start counts as 0.
int zuImpShaderBuilder::findChannelByType(const zuMetaObject* meta, int start) const {
    if (!meta) return -1;
    for (int i = start < 0 ? 0 : start; i < getChannelCount(); ++i) {
        const zuImpShaderChannel* c = getChannel(i);
        if (c && c->getMeta()->isOfType(meta)) return i;
    }
    return -1;
}

bool zuImpShaderBuilder::hasSameUVTransform(int channel, int otherChannel) const {
    const zuImpShaderChannel* a = getChannel(channel);
    const zuImpShaderChannel* b = getChannel(otherChannel);
    return a && b && a->hasSameUVTransform(b);
}

// ---- geometry and flags -----------------------------------------------------------------------------

zuSmartPointer<zuNode> zuImpShaderBuilder::buildGeometry(const zuImpTriangleGroup* group,
                                                         const zuIntListList* matrixLists, int coordinateSets,
                                                         bool colorsWanted, zuImpGeometryBuilder* builder) {
    if (!builder) return nullptr;
    zuSmartPointer<zuNode> geometry =
        builder->buildGeometry(group, matrixLists, coordinateSets, colorsWanted, this);
    insertFlags(geometry);
    return geometry;
}

// Flags are only ever switched on: each is the old value or the shader's, so a geometry that is
// already invisible stays so under a shader that does not ask for it.
void zuImpShaderBuilder::insertFlags(zuNode* geometry) const {
    if (!geometry) return;
    const unsigned flags = geometry->getFlags();
    geometry->setFlag(zuNode::kCollidable, (flags & zuNode::kCollidable) || _isLocalCollidable);
    geometry->setFlag(zuNode::kInvisible, (flags & zuNode::kInvisible) || _isLocalInvisible);
    geometry->setFlag(zuNode::kDynamicGeometry,
                      (flags & zuNode::kDynamicGeometry) || _isLocalDynamicGeometry);
}

// ---- shared render state ----------------------------------------------------------------------------

void zuImpShaderBuilder::insertPolygonMode(zuAttrSet* set) {
    // There is no fallback to the tree builder here, nor for the shading mode: an unspecified mode
    // adds nothing to the set.
    if (!set || _polygonMode == DontSpecifyPolygonMode || !root()) return;
    zuImpAttrBuilder* attrs = _root->getAttributePool();
    switch (_polygonMode) {
    case FillPolygonMode:
        set->appendAttr(attrs->getFillPolygonMode());
        break;
    case LinePolygonMode:
        set->appendAttr(attrs->getLinePolygonMode());
        break;
    case PointPolygonMode:
        set->appendAttr(attrs->getPointPolygonMode());
        break;
    default:
        break;
    }
}

void zuImpShaderBuilder::insertShadingMode(zuAttrSet* set) {
    if (!set || _shadingMode == DontSpecifyShadingMode || !root()) return;
    zuImpAttrBuilder* attrs = _root->getAttributePool();
    switch (_shadingMode) {
    case SmoothMode:
        set->appendAttr(attrs->getSmoothShadingMode());
        break;
    case FacetedMode:
        set->appendAttr(attrs->getFacetedShadingMode());
        break;
    default:
        break;
    }
}

void zuImpShaderBuilder::insertMaterialMode(zuImpTreeBuilder* tree, zuAttrSet* set) {
    if (!set) return;
    // An unspecified mode is left to the tree builder, and without a tree nothing is inserted.
    // Lighting and face culling follow the same order.
    if (_localMaterialMode == DontSpecifyMaterialMode) {
        if (tree) tree->insertMaterialMode(set);
        return;
    }
    if (!root()) return;
    zuImpAttrBuilder* attrs = _root->getAttributePool();
    if (_localMaterialMode == UseVertexAsDiffuseColor)
        set->appendAttr(attrs->getAmbientDiffuseMaterialMode());
    else if (_localMaterialMode == UseVertexAsEmissiveColor)
        set->appendAttr(attrs->getEmissiveMaterialMode());
}

void zuImpShaderBuilder::insertLightingState(zuImpTreeBuilder* tree, zuAttrSet* set) {
    if (!set) return;
    if (_localLightingState == DontSpecifyLighting) {
        if (tree) tree->insertLightingState(set);
        return;
    }
    if (!root()) return;
    zuImpAttrBuilder* attrs = _root->getAttributePool();
    if (_localLightingState == DisableLighting)
        set->appendAttr(attrs->getLightingDisable());
    else if (_localLightingState == EnableLighting)
        set->appendAttr(attrs->getLightingEnable());
}

void zuImpShaderBuilder::insertBackFace(zuImpTreeBuilder* tree, zuAttrSet* set) {
    if (!set) return;
    // Not specifying differs from disabling: DisableFaceCulling puts an explicit attribute into
    // the set, while this case takes whatever the tree builder decides.
    if (_localFaceCulling == DontSpecifyFaceCulling) {
        if (tree) tree->insertBackFace(set);
        return;
    }
    if (!root()) return;
    zuImpAttrBuilder* attrs = _root->getAttributePool();
    if (_localFaceCulling == BackFaceCulling)
        set->appendAttr(attrs->getBackFaceCullingEnable());
    else if (_localFaceCulling == FrontFaceCulling)
        set->appendAttr(attrs->getFrontFaceCullingEnable());
    else if (_localFaceCulling == DisableFaceCulling)
        set->appendAttr(attrs->getFaceCullingDisable());
}

// Follows the precedence of insertMaterialMode: a local emissive mode answers false even when the
// tree asks for diffuse, because the tree counts only when the local mode is unspecified.
bool zuImpShaderBuilder::usesVertexAsDiffuse(const zuImpTreeBuilder* tree) const {
    return _localMaterialMode == UseVertexAsDiffuseColor ||
           (_localMaterialMode == DontSpecifyMaterialMode && tree &&
            tree->getMaterialMode() == zuImpTreeBuilder::UseVertexAsDiffuseColor);
}

void zuImpShaderBuilder::insertMaterial(bool vertexColors, zuImpTreeBuilder* tree, zuAttrSet* set) {
    if (!set || !_material || !root()) return;
    zuImpMaterialBuilder* materials = _root->getMaterialPool();
    if (_root->getExportMode() == zuImpSceneGraphBuilder::ExportASP) {
        // Under ASP the mode is a property of the material and not an attribute of its own, so it
        // must be set before the material is handed to getMaterial_ASP. It is written to _material
        // itself and stays there after this call.
        if (vertexColors && usesVertexAsDiffuse(tree))
            _material->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
        set->appendAttr(materials->getMaterial_ASP(_material));
        return;
    }
    set->appendAttr(materials->getMaterial(_material));
    // The mode tells which material component the vertex colours feed, so it is left out when the
    // geometry has none.
    if (vertexColors) insertMaterialMode(tree, set);
}

void zuImpShaderBuilder::insertMaterialAttribute(zuNode* geometry, zuImpGeometryBuilder* builder,
                                                 zuAttrSet* set) {
    // A node that is not itself a zuGeometry counts as one without vertex colours; its children
    // are not searched.
    const auto* g = zuCast<zuGeometry>(geometry);
    insertMaterial(g && hasVertexColor(g), builder, set);
}

namespace {
// The vertex-table road's test for vertex colours: a colour module among the builder's modules.
bool listsVertexColors(const zuImpGeometryBuilder2* builder) {
    return builder && builder->getModuleIndex(zuImpGeometryVertexColors::getClassMeta()) >= 0;
}
} // namespace

void zuImpShaderBuilder::insertMaterialAttribute(zuImpVertexTable* table, zuAttrSet* set) {
    // Without a table or its builder the mesh counts as having no vertex colours, so the material
    // goes in without a mode.
    zuImpGeometryBuilder2* builder = table ? table->getGeometryBuilder() : nullptr;
    insertMaterial(listsVertexColors(builder), builder, set);
}

// Tests neither the export mode nor whether the mesh has vertex colours; the caller has to know
// both before calling.
void zuImpShaderBuilder::insertMaterialMode_ASP(zuImpTreeBuilder* tree) {
    if (_material && usesVertexAsDiffuse(tree))
        _material->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
}

void zuImpShaderBuilder::insertColorAttribute(zuImpDiffuseShaderChannel* diffuse,
                                              zuImpGeometryBuilder* builder, zuAttrSet* set) {
    // The material's colour stands in only where the mesh brings no vertex colours; a null builder
    // counts as bringing none.
    if (!builder || !builder->hasVertexColor()) internalInsertColor(diffuse, set);
}

void zuImpShaderBuilder::insertColorAttribute(zuImpDiffuseShaderChannel* diffuse, zuImpVertexTable* table,
                                              zuAttrSet* set) {
    if (!listsVertexColors(table ? table->getGeometryBuilder() : nullptr)) internalInsertColor(diffuse, set);
}

void zuImpShaderBuilder::internalInsertColor(zuImpDiffuseShaderChannel* diffuse, zuAttrSet* set) {
    if (!set || !_material || !root()) return;
    zuImpColorBuilder* colors = _root->getColorPool();
    const int function = diffuse ? diffuse->getFunction() : zuMultiTextureExt::MODULATE;
    if (function == zuMultiTextureExt::REPLACE) {
        // A layer that replaces what is below shows its texture as it is: over white.
        const zuVec4f kept = _material->getDiffuse();
        // The white is lent to the material just for the getColor call and taken back right after,
        // so the two setDiffuse calls must stay paired. The alpha is kept for transparency: a
        // diffuse of (0.8, 0.2, 0.2, 0.5) gives the colour (1, 1, 1, 0.5).
        _material->setDiffuse(zuVec4f(1, 1, 1, kept.w));
        zuSmartPointer<zuColorAttr> white = colors->getColor(_material);
        _material->setDiffuse(kept);
        set->appendAttr(white);
        return;
    }
    // An unknown function is only reported; the set still gets the material's colour, as for a
    // modulating layer.
    if (!zuMultiTextureExt::isValidFunction(function))
        zuReportWarning("Multitexture function does not exist");
    set->appendAttr(colors->getColor(_material));
}

void zuImpShaderBuilder::insertDiffuseTexture(zuImpShaderChannel* channel, zuAttrSet* set) {
    if (!channel || !set || !root()) return;
    zuImpTextureMapBuilder* textures = _root->getTextureMapPool();
    zuTextureBindAttr* bind = textures->getTexBind(channel->getTextureIdentifier());
    // Without a binding neither the texture enable nor the coordinate source is inserted, so unit
    // 0 is not switched on for nothing.
    if (!bind) return;
    set->appendAttr(bind);
    set->appendAttr(textures->getTextureEnable(0));
    insertTextureSource(set, TextureSourceVertex, channel->getTextureCoord(), 0);
}

void zuImpShaderBuilder::insertTextureSource(zuAttrSet* set, TextureSource source, int coord, int unit) {
    if (!set || !root()) return;
    zuImpTextureSourceBuilder* sources = _root->getTextureSourcePool();
    switch (source) {
    case TextureSourceVertex:
        // A channel that reads no coordinates has no set to name.
        if (coord >= 0) set->appendAttr(sources->getTextureSource(coord, unit));
        break;
    // Generated coordinates use no vertex data, so `coord` and `unit` play no part in this case or
    // the next.
    case TextureSourceCamera:
        set->appendAttr(sources->getCameraTexGen());
        break;
    case TextureSourceSphere:
        set->appendAttr(sources->getSphereTexGen());
        break;
    }
}

zuSmartPointer<zuTransform> zuImpShaderBuilder::createTextureMatrixTransform(zuImpShaderChannel* channel,
                                                                             zuAttrSet* set, int unit) {
    zuImpTransformBuilder* keys = channel ? channel->getTransformBuilder() : nullptr;
    if (!keys || !set) return nullptr;
    // A static transform without texture matrices is in the coordinates already.
    if (!_createTextureMatrix && keys->getKeyCount() < 2) return nullptr;
    if (!root()) return nullptr;
    // The target must be chosen before getTransform builds the node: unit 2 gives kTargetTexture0
    // + 2. The target is stored in the channel's transform builder, so each call overwrites the
    // one before.
    keys->setAnimationTarget(zuTransform::kTargetTexture0 + unit);
    zuSmartPointer<zuTransform> transform;
    if (!keys->getTransform(transform) || !transform) return nullptr;
    zuSmartPointer<zuStringObj> name = zuCreate<zuStringObj>(zuGetMemoryPool("Temporary"));
    name->printf("%sTx%d", getName(), unit);
    transform->setName(name->c_str());
    // Reached only once the transform exists, so a unit's texture matrix is not enabled when there
    // is no node to supply it.
    set->appendAttr(_root->getAttributePool()->getTextureMatrixEnable(unit));
    zuImpTreeBuilder::insertBelow(set, transform);
    return transform;
}

zuSmartPointer<zuNode> zuImpShaderBuilder::insertShadow(zuImpTreeBuilder* tree, zuNode* node,
                                                        zuNode* geometry) {
    // The shadow may answer another node than it was given, so callers go on with the result and
    // not with `node`.
    if (tree && tree->getShadow()) return tree->getShadow()->insertShadow(tree, node, geometry);
    return node;
}

// ---- transparency -----------------------------------------------------------------------------------

namespace {

// Calls fn on every vertex array of the geometry's geometry attributes until it answers true.
template <class Fn> bool anyVertexArray(const zuGeometry* geometry, Fn&& fn) {
    if (!geometry) return false;
    for (int i = 0; i < geometry->getAttrCount(); ++i) {
        const auto* attr = zuCast<zuGeometryAttr2>(geometry->getAttr(i));
        const zuVertexArray2* vertices = attr ? attr->getVertexArray() : nullptr;
        if (vertices && fn(vertices)) return true;
    }
    return false;
}

// The image must hold four bytes per pixel with alpha last, which callers ensure; the format is
// not tested here. In a 2 x 1 image the second pixel's alpha is byte 4 * 1 + 3 = 7. An image
// without pixel data answers false.
bool anyTranslucentPixel(const zuImage* image) {
    const unsigned char* p = image->getPixels();
    const size_t count = size_t(image->getWidth()) * size_t(image->getHeight());
    for (size_t i = 0; p && i < count; ++i)
        if (p[4 * i + 3] < 0xFF) return true;
    return false;
}

} // namespace

bool zuImpShaderBuilder::hasVertexColor(const zuGeometry* geometry) {
    return anyVertexArray(geometry,
                          [](const zuVertexArray2* v) { return v->hasData(ZU_VERTEX_DATA_COLOR, 0); });
}

bool zuImpShaderBuilder::hasAlpha(const zuGeometry* geometry) {
    return anyVertexArray(geometry, [](const zuVertexArray2* v) {
        const zuUnsignedIntList* colors = v->getColors();
        if (!colors) return false;
        for (uint32_t i = 0; i < colors->getCount(); ++i) {
            unsigned char rgba[4];
            // Copying the bytes instead of shifting keeps the test independent of byte order. On a
            // little-endian machine 0x80FFFFFF lies in memory as FF FF FF 80, so its alpha is 128
            // and the colour counts as translucent.
            const unsigned c = colors->get(i);
            std::memcpy(rgba, &c, 4); // bytes R, G, B, A in memory order
            if (rgba[3] < 255) return true;
        }
        return false;
    });
}

bool zuImpShaderBuilder::hasAlpha(const zuTextureAttr* texture) {
    const zuImage* image = texture ? texture->getImage(0) : nullptr;
    if (!image) return false;
    // Asked before anything reads pixels, because an indexed image keeps its colours in the
    // palette and its pixels are only indices.
    if (image->isIndexed()) return image->paletteHasAlpha();
    if (image->isCompressed()) {
        zuSmartPointer<zuImage> decoded = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
        // When decoding fails, the image's own answer is used instead of a look at the pixels.
        if (!decoded->copyFrom(image) || !decoded->convert(zuImage::FORMAT_RGBA8)) return image->hasAlpha();
        return anyTranslucentPixel(decoded);
    }
    // The pixels decide and not the format: an RGBA8 image whose alpha is 255 throughout answers
    // false and need not be blended.
    if (image->getFormat() == zuImage::FORMAT_RGBA8) return anyTranslucentPixel(image);
    return image->hasAlpha();
}

bool zuImpShaderBuilder::hasAlpha(const zuAttrSet* set) {
    // Only a plain zuAttrSet is examined; a set of a derived class answers false whatever it
    // holds.
    if (!set || !set->isOfExactType(zuAttrSet::getClassMeta())) return false;
    for (int i = 0; i < set->getAttrCount(); ++i) {
        const zuAttribute* a = set->getAttr(i);
        if (const auto* color = zuCast<zuColorAttr>(a)) {
            if (color->getUnpackedColor().w < 1.0f) return true;
        } else if (const auto* material = zuCast<zuMaterialAttr>(a)) {
            if (material->hasAlpha()) return true;
        } else if (const auto* reduced = zuCast<zuASPMaterialAttr>(a)) {
            if (reduced->hasAlpha()) return true;
        } else if (const auto* bind = zuCast<zuTextureBindAttr>(a)) {
            if (hasAlpha(bind->getTexture())) return true;
        }
    }
    return false;
}
