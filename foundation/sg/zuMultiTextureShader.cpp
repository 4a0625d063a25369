/*
 * Draws a group's children with several textures, one per stage, each stage on the texture unit of
 * its own index. For every draw, prepareStages copies the usable stages into cached attributes and
 * lists their indices in _used. The children are then drawn either once with all those units on,
 * or once per stage with the passes blended together in the frame buffer. Both ways push their
 * attributes before the children and pop them in reverse, so the draw state is left as it was
 * found.
 */
#include "foundation/sg/zuMultiTextureShader.h"

#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/sg/zuDrawWalk.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>

ZU_IMPLEMENT_CLASS(zuMultiTextureStage)
ZU_IMPLEMENT_OBJECT_LIST(zuMultiTextureStageList, zuMultiTextureStage)
ZU_IMPLEMENT_CLASS(zuMultiTextureShader)

void zuMultiTextureShader::setPassCount(int count) {
    // A negative count empties the list. Stages are dropped and added at the end, so going from 3
    // to 2 keeps stages 0 and 1 with their settings.
    count = std::max(count, 0);
    while (getPassCount() > count) _stages->remove(_stages->getCount() - 1);
    while (getPassCount() < count) _stages->append(zuCreate<zuMultiTextureStage>(getMemoryPool()));
}

bool zuMultiTextureShader::setTexture(int i, zuTextureAttr* texture, zuMipMapAttr* mipMap) {
    // An index without a stage changes nothing and answers false; stages are not created on
    // demand, so setPassCount comes first.
    zuMultiTextureStage* stage = getStage(i);
    if (!stage) return false;
    stage->_texture = texture;
    stage->_mipMap = mipMap;
    return true;
}

bool zuMultiTextureShader::setTextureCoordSource(int i, int coordinateSet) {
    zuMultiTextureStage* stage = getStage(i);
    if (!stage) return false;
    stage->_textureCoordSource = coordinateSet;
    return true;
}

bool zuMultiTextureShader::setTextureFunction(int i, zuMultiTextureExt::TEXTURE_FUNCTION function) {
    zuMultiTextureStage* stage = getStage(i);
    if (!stage) return false;
    stage->_textureFunction = function;
    return true;
}

zuTextureAttr* zuMultiTextureShader::getTexture(int i) const {
    zuMultiTextureStage* stage = getStage(i);
    return stage ? stage->getTexture() : nullptr;
}

zuMipMapAttr* zuMultiTextureShader::getMipMap(int i) const {
    zuMultiTextureStage* stage = getStage(i);
    return stage ? stage->getMipMap() : nullptr;
}

int zuMultiTextureShader::getTextureCoordSource(int i) const {
    zuMultiTextureStage* stage = getStage(i);
    return stage ? stage->getTextureCoordSource() : 0;
}

zuMultiTextureExt::TEXTURE_FUNCTION zuMultiTextureShader::getTextureFunction(int i) const {
    zuMultiTextureStage* stage = getStage(i);
    // Without a stage the getters fall back to null, coordinate set 0 or MODULATE, so a caller
    // that must tell a missing stage from a default one has to check the index itself.
    return stage ? stage->getTextureFunction() : zuMultiTextureExt::MODULATE;
}

void zuMultiTextureShader::forEachAttribute(AttributeFn fn, void* data) const {
    for (zuMultiTextureStage* stage : *_stages) {
        if (!stage) continue;
        // An attribute shared by two stages is handed to fn twice.
        if (stage->getTexture()) fn(stage->getTexture(), data);
        if (stage->getMipMap()) fn(stage->getMipMap(), data);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void zuMultiTextureShader::prepareStages(int units) {
    const int n = getPassCount();
    // Only stages on the context's units are ever drawn.
    const size_t drawable = static_cast<size_t>(std::min(n, units));
    // The table only grows, so the attributes made for a stage survive a later draw with fewer
    // stages or units.
    if (_drawn.size() < drawable) _drawn.resize(drawable);
    _used.clear();
    for (int i = 0; i < n; ++i) {
        zuMultiTextureStage* stage = getStage(i);
        if (!stage || !stage->isUsed()) continue;
        // With 2 units and 3 used stages, stages 0 and 1 are drawn, while stage 2 is left out and
        // reported the first time.
        if (i >= units) {
            if (!_reportedUnits)
                zuReportWarning(
                    "The multi-texture shader \"%s\" does not draw its stage %d: the context has %d "
                    "texture units.",
                    getNameRef().text(), i, units);
            _reportedUnits = true;
            continue;
        }
        DrawnStage& d = _drawn[static_cast<size_t>(i)];
        // The five attributes are made together, so bind alone tells whether the stage has them.
        // Their unit is the stage's index and never changes afterwards.
        if (!d.bind) {
            zuMemoryPool* pool = getMemoryPool();
            d.bind = zuCreate<zuTextureBindAttr>(pool);
            d.enable = zuCreate<zuTextureStateAttr>(pool);
            d.source = zuCreate<zuTextureCoordSourceAttr>(pool);
            d.function = zuCreate<zuTextureFunctionAttr>(pool);
            d.replace = zuCreate<zuTextureFunctionAttr>(pool);
            d.bind->setUnit(i), d.enable->setUnit(i), d.source->setUnit(i), d.function->setUnit(i);
            d.replace->setUnit(i);
            d.enable->setEnable(true);
            d.replace->setFunction(zuMultiTextureExt::REPLACE);
        }
        // Copied again at each draw, so that changes to the stage show in the next one. The
        // replace attribute needs no update, as its function is fixed.
        d.bind->setTexture(stage->getTexture());
        d.source->setCoordinateSet(stage->getTextureCoordSource());
        d.function->setFunction(stage->getTextureFunction());
        _used.push_back(i);
    }
}

void zuMultiTextureShader::pushStage(zuDrawState& state, int i, bool laterPass) {
    const DrawnStage& d = _drawn[static_cast<size_t>(i)];
    state.push(d.bind);
    state.push(d.enable);
    state.push(d.source);
    // In a later pass the stage's own function is carried out by blending with the earlier passes.
    // The texture therefore goes out unmodified, or the colour of the geometry would be applied a
    // second time.
    state.push(laterPass ? d.replace.get() : d.function.get());
}

void zuMultiTextureShader::popStage(zuDrawState& state, int i, bool laterPass) {
    const DrawnStage& d = _drawn[static_cast<size_t>(i)];
    // The exact reverse of pushStage; laterPass must be the value given there, since it decides
    // which function attribute is on the state.
    state.pop(laterPass ? d.replace.get() : d.function.get());
    state.pop(d.source);
    state.pop(d.enable);
    state.pop(d.bind);
}

void zuMultiTextureShader::draw(zuDrawWalk& walk) {
    zuVisualContext* context = walk.getState().getContext();
    // Without a context a single unit is assumed, so only stage 0 can be drawn.
    const int units =
        std::min(context ? context->getTextureUnitCount() : 1, int(zuTextureBindAttr::kUnitCount));
    prepareStages(units);
    if (_used.empty()) return zuGroup::draw(walk);
    bool oneMipMap = true;
    // One pass pushes a single mip map attribute for all its stages, so they must share the same
    // object. If stage 0 has one and stage 1 has another or none, each stage gets its own pass.
    for (int i : _used) oneMipMap = oneMipMap && getMipMap(i) == getMipMap(_used.front());
    if (_multiPass || !oneMipMap)
        drawPasses(walk);
    else
        drawOnePass(walk);
}

void zuMultiTextureShader::drawOnePass(zuDrawWalk& walk) {
    zuDrawState& state = walk.getState();
    zuMipMapAttr* mipMap = getMipMap(_used.front());
    if (mipMap) state.push(mipMap);
    for (int i : _used) pushStage(state, i, false);
    zuGroup::draw(walk);
    // The test comes before the decrement: for two stages k is 1, then 0, and the loop ends
    // without using a wrapped index.
    for (size_t k = _used.size(); k-- > 0;) popStage(state, _used[k], false);
    if (mipMap) state.pop(mipMap);
}

void zuMultiTextureShader::drawPasses(zuDrawWalk& walk) {
    zuDrawState& state = walk.getState();
    // Made at the first draw that needs passes and kept; _blendOn stands for all four attributes.
    if (!_blendOn) {
        zuMemoryPool* pool = getMemoryPool();
        _blendOn = zuCreate<zuBlendStateAttr>(pool);
        _blendOn->setEnable(true);
        _blendOff = zuCreate<zuBlendStateAttr>(pool);
        _multiply = zuCreate<zuBlendFunctionAttr>(pool);
        // Source times destination: a texel of 0.5 over 0.8 leaves 0.4.
        _multiply->set(ZU_GFX_BLENDING_FUNCTION_DST_COLOR, ZU_GFX_BLENDING_FUNCTION_ZERO,
                       ZU_GFX_BLENDING_EQUATION_ADD);
        _add = zuCreate<zuBlendFunctionAttr>(pool);
        // Source plus destination: 0.5 over 0.25 gives 0.75.
        _add->set(ZU_GFX_BLENDING_FUNCTION_ONE, ZU_GFX_BLENDING_FUNCTION_ONE, ZU_GFX_BLENDING_EQUATION_ADD);
    }
    const int blendSlot = zuBlendStateAttr::drawSlot(), functionSlot = zuBlendFunctionAttr::drawSlot();
    // Overrides that were in force before this node, to be put back after each later pass.
    const zuAttribute* hostBlend = state.getOverride(blendSlot);
    const zuAttribute* hostFunction = state.getOverride(functionSlot);
    // Every pass must land where it is met: a pass kept for later among the transparent geometry
    // would be laid over the wrong result.
    const bool sorting = walk.getSortTransparent();
    walk.setSortTransparent(false);
    for (size_t k = 0; k < _used.size(); ++k) {
        const int i = _used[k];
        // The first pass draws with the blending and depth writing it finds, and lays down the
        // result that later passes are blended with.
        const bool later = k > 0;
        zuMipMapAttr* mipMap = getMipMap(i);
        if (mipMap) state.push(mipMap);
        pushStage(state, i, later);
        if (later) {
            const zuMultiTextureExt::TEXTURE_FUNCTION f = getTextureFunction(i);
            // REPLACE overwrites the earlier result, so blending stays off and the blend function
            // set next has no effect. Of the rest, ADD is summed and every other function
            // multiplies.
            state.setOverride(blendSlot, f == zuMultiTextureExt::REPLACE ? _blendOff.get() : _blendOn.get());
            state.setOverride(functionSlot, f == zuMultiTextureExt::ADD ? _add.get() : _multiply.get());
            // The depth of the first pass stays; later passes only colour it in.
            glPushAttrib(GL_DEPTH_BUFFER_BIT);
            glDepthMask(GL_FALSE);
        }
        zuGroup::draw(walk);
        if (later) {
            // Brings back the depth mask saved before this pass. It has to happen within the loop,
            // as each later pass saves its own.
            glPopAttrib();
            state.setOverride(blendSlot, hostBlend);
            state.setOverride(functionSlot, hostFunction);
        }
        popStage(state, i, later);
        // Pushed before the stage, so popped after it.
        if (mipMap) state.pop(mipMap);
    }
    walk.setSortTransparent(sorting);
}
