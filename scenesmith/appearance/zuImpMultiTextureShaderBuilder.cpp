/*
 * Builds the part of the scene graph that draws a mesh with its diffuse texture layers, and writes
 * or reads the list of layer textures. Both ways in, getZUSubGraph and getSubGraph, collect the
 * layers, blank out those that cannot be drawn, fill an attribute set and hand it to createShape.
 * That puts a single texture into the set itself, or a multi-texture group above it, whose form
 * depends on the export mode. A layer's position in the list is its texture stage throughout, so
 * blanked layers stay as null entries.
 */
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"

#include "foundation/attrs/zuASPTextureFunctionAttr.h"
#include "foundation/core/zuFile.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuWin32ReportBox.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <string>
#include <vector>

ZU_IMPLEMENT_CLASS(zuImpMultiTextureShaderBuilder)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}
zuMemoryPool* shaders() {
    static zuMemoryPool* pool = zuGetMemoryPool("Shader");
    return pool;
}
} // namespace

// Makes a new list on each call, so callers may null its entries without touching _channelList;
// the layers themselves are still the shader's own. Other channel kinds are skipped and do not
// count: diffuse A, another kind, diffuse B gives A at 0 and B at 1.
zuSmartPointer<zuImpDiffuseShaderChannelList> zuImpMultiTextureShaderBuilder::getDiffuseLayers() const {
    zuSmartPointer<zuImpDiffuseShaderChannelList> layers =
        zuCreate<zuImpDiffuseShaderChannelList>(getMemoryPool());
    for (zuImpShaderChannel* channel : *_channelList)
        if (auto* diffuse = zuCast<zuImpDiffuseShaderChannel>(channel)) layers->append(diffuse);
    return layers;
}

// One layer counts as single only when it modulates, because createSingleTexture sets no texture
// function; a lone ADD layer takes the multi-texture way. Blanked entries still count, so two
// layers with one left out are not single.
bool zuImpMultiTextureShaderBuilder::isSingleTexture(const zuImpDiffuseShaderChannelList* layers) {
    const uint32_t n = layers ? layers->getCount() : 0;
    if (n == 0) return true;
    const zuImpDiffuseShaderChannel* layer = layers->get(0);
    return n == 1 && (!layer || layer->getFunction() == zuMultiTextureExt::MODULATE);
}

// Entries are set to null rather than removed, so later layers keep their stage. With uvSets 1 a
// layer reading set 0 stays and one reading set 1 goes.
void zuImpMultiTextureShaderBuilder::leaveOutLayers(zuImpDiffuseShaderChannelList* layers, int uvSets,
                                                    const char* mesh) const {
    for (uint32_t i = 0; i < layers->getCount(); ++i) {
        const zuImpDiffuseShaderChannel* layer = layers->get(i);
        if (!layer) continue;
        if (i >= uint32_t(zuTextureBindAttr::kUnitCount)) {
            zuReportWarning("Shader %s: layer %u is left out: there are only %d texture stages.", getName(),
                            i, zuTextureBindAttr::kUnitCount);
            layers->set(i, nullptr);
        } else if (uvSets >= 0 && layer->getUVSetIndex() >= uvSets) {
            zuReportWarning(
                "Shader %s: layer %u is left out: it reads UV set %d, which mesh %s does not have.",
                getName(), i, layer->getUVSetIndex(), mesh ? mesh : "");
            layers->set(i, nullptr);
        }
    }
}

// ---- the geometry builder's road ------------------------------------------------------------------

zuSmartPointer<zuNode> zuImpMultiTextureShaderBuilder::getZUSubGraph(zuImpGeometryBuilder* builder,
                                                                     const zuImpTriangleGroup* group,
                                                                     const zuIntListList* matrixLists) {
    if (!builder) return nullptr;
    if (!_root) _root = builder->getSceneGraphBuilder();
    if (!root()) return nullptr;
    _root->getTextureMapPool();
    zuSmartPointer<zuImpDiffuseShaderChannelList> layers = getDiffuseLayers();
    // A mesh without texture coordinates passes 0 sets, which leaves out every layer whose UV set
    // index is 0 or more.
    leaveOutLayers(layers, builder->hasTextureCoordinates() ? builder->getUVSetCount() : 0,
                   builder->getName());

    zuSmartPointer<zuNode> geometry =
        buildGeometry(group, matrixLists, getTextureCoordCount(), false, builder);
    if (!geometry) return nullptr;
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(attributes());
    set->setName(getNameRef());
    set->appendChild(geometry);
    for (uint32_t i = 0; i < layers->getCount(); ++i)
        if (zuImpDiffuseShaderChannel* layer = layers->get(i))
            createTextureMatrixTransform(layer, set, int(i));
    set->setAutoBound(false);

    insertBackFace(builder, set);
    insertLightingState(builder, set);
    insertPolygonMode(set);
    insertShadingMode(set);
    // The shader's own colour goes in only when the mesh brings no vertex colours; the first layer
    // may be null here, either for want of layers or because it was left out.
    if (!builder->hasVertexColor()) internalInsertColor(layers->getCount() ? layers->get(0) : nullptr, set);
    insertMaterialAttribute(geometry, builder, set);

    // Transparent vertex colours blend on every shape (they colour the first stage).
    const bool alpha = hasAlpha(zuCast<zuGeometry>(geometry.get()));
    zuSmartPointer<zuNode> node = createShape(layers, set, set, alpha);
    return insertShadow(builder, node, geometry);
}

// Answers node itself for a single texture and otherwise the new group, so callers must go on with
// the result and not with the node they passed.
zuSmartPointer<zuNode> zuImpMultiTextureShaderBuilder::createShape(zuImpDiffuseShaderChannelList* layers,
                                                                   zuAttrSet* set, zuNode* node, bool alpha) {
    if (isSingleTexture(layers)) {
        createSingleTexture(layers->getCount() ? layers->get(0) : nullptr, set, alpha);
        return node;
    }
    zuSmartPointer<zuGroup> top;
    if (_root->getExportMode() == zuImpSceneGraphBuilder::ExportASP)
        top = createMultiTexture_ASP(layers, set, alpha).get();
    else
        top = createMultiTexture(layers, set, alpha).get();
    zuImpTreeBuilder::insertAbove(node, top);
    return top.get();
}

// ---- the shapes -----------------------------------------------------------------------------------

void zuImpMultiTextureShaderBuilder::createSingleTexture(zuImpDiffuseShaderChannel* layer, zuAttrSet* set,
                                                         bool alpha) {
    if (!set || !root()) return;
    set->setName(getNameRef());
    zuImpTextureMapBuilder* textures = _root->getTextureMapPool();
    zuTextureBindAttr* bind = layer ? textures->getTexBind(layer->getTextureIdentifier()) : nullptr;
    if (bind) {
        set->appendAttr(textures->getMipMap(layer->getTextureIdentifier()));
        set->appendAttr(bind);
        set->appendAttr(textures->getTextureEnable(0));
    } else {
        set->appendAttr(textures->getTextureDisable());
    }

    zuImpBlendType* blend = layer ? layer->getBlendType() : nullptr;
    if (!alpha && !hasAlpha(set)) {
        // Light added or taken away over an opaque surface: at full strength, since there is no
        // alpha to weigh it by. The layer's own blend type stays as the exporter gave it.
        if (blend && blend->getSourceFunction() == ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA &&
            blend->getDestinationFunction() == ZU_GFX_BLENDING_FUNCTION_ONE) {
            // A layer blending SRC_ALPHA, ONE is thus drawn ONE, ONE, with its blending equation
            // kept.
            zuSmartPointer<zuImpBlendType> opaque = zuCreate<zuImpBlendType>(zuGetMemoryPool("Temporary"));
            opaque->set(ZU_GFX_BLENDING_FUNCTION_ONE, blend->getDestinationFunction(),
                        blend->getBlendingEquation());
            set->appendAttr(textures->getBlendFunction(opaque));
            set->appendAttr(textures->getBlendEnable());
        }
        // Other blend types, and a layer without one, add no blend state to an opaque surface.
        return;
    }
    // Declared outside the if because blend keeps only a raw pointer to it, which has to last
    // until the calls below.
    zuSmartPointer<zuImpBlendType> normal;
    if (!blend) {
        normal = zuCreate<zuImpBlendType>(zuGetMemoryPool("Temporary"));
        blend = normal;
    }
    set->appendAttr(textures->getBlendFunction(blend));
    set->appendAttr(textures->getBlendEnable());
}

zuSmartPointer<zuMultiTextureShader>
zuImpMultiTextureShaderBuilder::createMultiTexture(zuImpDiffuseShaderChannelList* layers, zuAttrSet* set,
                                                   bool alpha) {
    if (!layers || !root()) return nullptr;
    zuImpTextureMapBuilder* textures = _root->getTextureMapPool();
    zuSmartPointer<zuMultiTextureShader> shader = zuCreate<zuMultiTextureShader>(shaders());
    shader->setName(getNameRef());
    if (set && (alpha || hasAlpha(set))) {
        // Normal blending is what a blend state alone does: no function needed for it.
        const zuImpDiffuseShaderChannel* first = layers->getCount() ? layers->get(0) : nullptr;
        // Layer 0 alone settles the blend function of the whole shape; when it is null or has no
        // blend type, blending is only enabled.
        const zuImpBlendType* blend = first ? first->getBlendType() : nullptr;
        if (blend && !(blend->getSourceFunction() == ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA &&
                       blend->getDestinationFunction() == ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA))
            set->appendAttr(textures->getBlendFunction(blend));
        set->appendAttr(textures->getBlendEnable());
    }
    const int n = static_cast<int>(layers->getCount());
    // Left-out layers keep their pass: with layer 1 of three null the count is 3 and pass 1 is
    // simply not filled in.
    shader->setPassCount(n);
    for (int i = 0; i < n; ++i) {
        const zuImpDiffuseShaderChannel* layer = layers->get(uint32_t(i));
        zuTextureBindAttr* bind = layer ? textures->getTexBind(layer->getTextureIdentifier()) : nullptr;
        if (!bind || layer->getTextureCoord() < 0) continue;
        shader->setTexture(i, bind->getTexture(), textures->getMipMap(layer->getTextureIdentifier()));
        shader->setTextureCoordSource(i, layer->getTextureCoord());
        shader->setTextureFunction(i, layer->getFunction());
    }
    return shader;
}

zuSmartPointer<zuAttrSet>
zuImpMultiTextureShaderBuilder::createMultiTexture_ASP(zuImpDiffuseShaderChannelList* layers, zuAttrSet* set,
                                                       bool alpha) {
    if (!layers || !root()) return nullptr;
    zuImpTextureMapBuilder* textures = _root->getTextureMapPool();
    zuSmartPointer<zuAttrSet> stages = zuCreate<zuAttrSet>(shaders());
    stages->setName(getNameRef());
    zuSmartPointer<zuASPTextureCoordSourceAttr> sources = zuCreate<zuASPTextureCoordSourceAttr>(attributes());
    zuSmartPointer<zuASPTextureFunctionAttr> functions = zuCreate<zuASPTextureFunctionAttr>(attributes());
    stages->appendAttr(sources);
    stages->appendAttr(functions);

    const zuTextureAttr* base = nullptr;
    for (uint32_t i = 0; i < layers->getCount(); ++i) {
        // Tested before the null check, so a blanked layer at this position still brings up the
        // box; leaving the loop makes it appear once however many layers follow.
        if (i == uint32_t(zuASPTextureFunctionAttr::kStageCount)) {
            zuWin32ReportBox::doModal(zuWin32ReportBox::kWarning, kAspStageLimitReport);
            break;
        }
        const zuImpDiffuseShaderChannel* layer = layers->get(i);
        if (!layer) continue;
        const zuTextureBindAttr* registered = textures->getTexBind(layer->getTextureIdentifier());
        if (!registered) {
            zuReportWarning("Shader %s: layer %u is left out: its texture \"%s\" is not registered.",
                            getName(), i, layer->getTextureIdentifierText());
            continue;
        }
        const int coord = layer->getTextureCoord();
        if (coord < 0) continue;
        // The registered bind is shared with other users of the texture, so the unit is set on a
        // new bind that only takes over its texture.
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(attributes());
        bind->setTexture(registered->getTexture());
        bind->setUnit(int(i));
        stages->appendAttr(bind);
        stages->appendAttr(textures->getTextureEnable(int(i)));
        sources->setStageSource(int(i), ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, coord);
        const int f = layer->getFunction();
        // A function other than ADD or REPLACE falls back to modulation. REPLACE on layer 0 stays
        // a full REPLACE, on layer 2 it becomes REPLACE_COLOR.
        ZU_GFX_ASP_TEXTURE_FUNCTION stage = ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE;
        if (f == zuMultiTextureExt::ADD) stage = ZU_GFX_ASP_TEXTURE_FUNCTION_ADD;
        if (f == zuMultiTextureExt::REPLACE)
            stage = i == 0 ? ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE : ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR;
        functions->setStageFunction(int(i), stage);
        if (i == 0) base = registered->getTexture();
    }
    // Blending is only enabled; the layers' blend types play no part in this form. base is null
    // when layer 0 was skipped, and the textures of later stages are not asked for alpha here.
    if (set && (alpha || hasAlpha(set) || hasAlpha(base))) set->appendAttr(textures->getBlendEnable());
    return stages;
}

// ---- the dump -------------------------------------------------------------------------------------

void zuImpMultiTextureShaderBuilder::writeXMLFile(zuFile* file) const {
    if (!file) return;
    // The dump keeps texture names only: functions, blend types and UV sets are not written.
    // Entries need no null check, as getDiffuseLayers appends only channels that passed the cast.
    zuSmartPointer<zuImpDiffuseShaderChannelList> layers = getDiffuseLayers();
    file->print("<textures number=%u>\n", layers->getCount());
    for (uint32_t i = 0; i < layers->getCount(); ++i) {
        std::string name = layers->get(i)->getTextureIdentifierText();
        // readXMLFile ends a name at the next quote, so one inside it would cut it short; a"b is
        // written as a_b.
        for (char& c : name)
            if (c == '"') c = '_';
        file->print("<texture Id=%u filename=\"%s\">\n", i, name.c_str());
    }
    file->print("</textures>\n");
}

// Parses the whole block into names first and adds layers only once the closing tag is read, so a
// failed parse leaves the shader unchanged and the file back at its starting position.
bool zuImpMultiTextureShaderBuilder::readXMLFile(zuImpSceneGraphBuilder* root, zuFile* file,
                                                 const char* pathPrefix) {
    if (!file || !file->isOpen()) return false;
    if (!root) {
        zuReportError("The scene builder should not be NULL.");
        return false;
    }
    const int64_t start = file->savePosition();
    auto fail = [&] {
        file->rewind(start);
        return false;
    };
    int count = -1, end = -1;
    // %n is not counted in the result and is stored only when the text before it matched, so end
    // still being -1 shows a missing '>'.
    if (file->scan(" <textures number=%d>%n", &count, &end) != 1 || end < 0) return fail();
    // Each layer takes a line of at least this many characters: a count the rest of the file
    // cannot hold is not believed.
    const int64_t shortestLine = int64_t(sizeof("<texture Id=0 filename=\"\">") - 1);
    // The shortest line has 26 characters, so with 300 left at most 300 / 26 = 11 layers are
    // accepted. The test has to come before the vector below is sized by count.
    if (count < 0 || count > (file->getFileSize() - file->savePosition()) / shortestLine) return fail();

    std::vector<std::string> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int id = -1;
        end = -1;
        // Ids must run 0, 1, 2 without gaps, since the position is the texture stage.
        if (file->scan(" <texture Id=%d filename=%n", &id, &end) != 1 || end < 0 || id != i) return fail();
        char c = 0;
        // Read by single characters because a scanf set such as %[^"] fails on an empty name,
        // which is valid here.
        if (file->scan("%c", &c) != 1 || c != '"') return fail();
        std::string& name = names[size_t(i)];
        while (file->scan("%c", &c) == 1 && c != '"') name.push_back(c);
        // The end of the file also stops the loop above; the missing '>' then makes the read fail.
        end = -1;
        file->scan(">%n", &end);
        if (end < 0) return fail();
    }
    end = -1;
    file->scan(" </textures>%n", &end);
    if (end < 0) return fail();

    zuImpTextureMapBuilder* textures = root->getTextureMapPool();
    for (const std::string& name : names) {
        zuSmartPointer<zuImpDiffuseShaderChannel> layer =
            zuCreate<zuImpDiffuseShaderChannel>(getMemoryPool());
        layer->setUVSetIndex(0);
        // A layer with an empty name is still appended, without a texture identifier, so the
        // layers after it keep their positions.
        if (!name.empty()) {
            // The prefix is joined as it stands: "tex/" and "a.png" give "tex/a.png", while "tex"
            // would give "texa.png".
            const std::string fileName = std::string(pathPrefix ? pathPrefix : "") + name;
            zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(getMemoryPool());
            id->setString(fileName.c_str());
            zuImpTexture texture(fileName.c_str());
            textures->addTextureMap(texture, id);
            layer->setTextureIdentifier(id);
        }
        appendChannel(layer);
    }
    return true;
}

// ---- the module builder's road --------------------------------------------------------------------

zuSmartPointer<zuNode> zuImpMultiTextureShaderBuilder::getSubGraph(zuImpVertexTable* table, zuAttrSet* set,
                                                                   zuNode* node) {
    // Early exits hand node back untouched; otherwise node only receives the flags, and the answer
    // is built from set.
    zuImpGeometryBuilder2* builder = table ? table->getGeometryBuilder() : nullptr;
    if (!builder || !set) return node;
    if (!_root) _root = builder->getSceneGraphBuilder();
    if (!root()) return node;
    _root->getTextureMapPool();
    // Which coordinate sets the mesh has is the modules' to say: the shader module put in place
    // the sets this shader asks for, and reported those no module supplies.
    zuSmartPointer<zuImpDiffuseShaderChannelList> layers = getDiffuseLayers();
    // -1 turns the UV set test off, leaving only the limit on texture stages.
    leaveOutLayers(layers, -1, builder->getName());

    insertFlags(node);
    for (uint32_t i = 0; i < layers->getCount(); ++i)
        if (zuImpDiffuseShaderChannel* layer = layers->get(i))
            createTextureMatrixTransform(layer, set, int(i));
    // The set holds the tree's face culling and lighting already: only the shader's own overrides
    // are added.
    if (_localFaceCulling != DontSpecifyFaceCulling) insertBackFace(builder, set);
    if (_localLightingState != DontSpecifyLighting) insertLightingState(builder, set);
    insertPolygonMode(set);
    insertShadingMode(set);
    insertColorAttribute(layers->getCount() ? layers->get(0) : nullptr, table, set);
    insertMaterialAttribute(table, set);
    // The module builder puts the shadow around what this answers.
    return createShape(layers, set, set, table->hasAlpha());
}
