#pragma once
// Draws its subgraph with a stack of textures, one per stage: stage i puts its texture (with its
// mipmap attribute, when it has one) on texture unit i, reads the vertices' coordinate set its
// coordinate source names, and combines with what the stages below it made by its texture function
// (zuMultiTextureExt: stage 0 combines with the fragment's own colour). A stage without a texture,
// or with a negative coordinate set, is left empty and the others keep their index. Texture-matrix
// transforms of unit i in the subgraph move the coordinates of stage i.
//
// Drawing: all stages in one pass, each on its unit, where the texture environment does it: when
// every drawn stage has the same mipmap attribute. Otherwise (or when asked with setMultiPass) one
// pass per stage, each on its own unit with the others off: the first pass draws as the one-pass
// road would with that stage alone, and each later pass lays its texture over the result, through
// the depth already drawn, by blending it in as its function says (modulate multiplies, add adds,
// replace covers). Passes after the first take the place of the subgraph's own blending. Stages at
// or beyond the context's texture units are not drawn (reported once per shader).
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/gfx/zuMultiTextureExt.h"
#include "foundation/sg/zuGroup.h"

#include <vector>

#define ZU_FIELDS_zuMultiTextureStage(F)                                                                     \
    F(zuSmartPointer<zuTextureAttr>, _texture, nullptr, )                                                    \
    F(zuSmartPointer<zuMipMapAttr>, _mipMap, nullptr, )                                                      \
    F(int, _textureCoordSource, 0, )                                                                         \
    F(zuMultiTextureExt::TEXTURE_FUNCTION, _textureFunction, zuMultiTextureExt::MODULATE, )

class ZU_SG_API zuMultiTextureStage : public zuObject {
    ZU_DECLARE_CLASS(zuMultiTextureStage, zuObject)
public:
    zuTextureAttr* getTexture() const { return _texture; }
    zuMipMapAttr* getMipMap() const { return _mipMap; }
    int getTextureCoordSource() const { return _textureCoordSource; }
    zuMultiTextureExt::TEXTURE_FUNCTION getTextureFunction() const { return _textureFunction; }
    // Whether the stage draws anything: it has a texture and reads a coordinate set.
    bool isUsed() const { return _texture && _textureCoordSource >= 0; }

private:
    friend class zuMultiTextureShader;
};

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuMultiTextureStageList, zuMultiTextureStage)

#define ZU_FIELDS_zuMultiTextureShader(F)                                                                    \
    F(zuSmartPointer<zuMultiTextureStageList>, _stages, nullptr, .owned())

class ZU_SG_API zuMultiTextureShader : public zuGroup {
    ZU_DECLARE_CLASS(zuMultiTextureShader, zuGroup)
public:
    // The number of stages (one pass per stage on the multi-pass road): new stages are empty, and
    // a smaller count drops the last ones. A negative count is taken as 0.
    void setPassCount(int count);
    int getPassCount() const { return static_cast<int>(_stages->getCount()); }
    zuMultiTextureStage* getStage(int i) const {
        return i >= 0 && i < getPassCount() ? _stages->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // Setters for stage i answer false, changing nothing, for a stage outside 0..getPassCount()-1.
    // A function that is none of the three is kept and drawn as modulate.
    bool setTexture(int i, zuTextureAttr* texture, zuMipMapAttr* mipMap);
    bool setTextureCoordSource(int i, int coordinateSet);
    bool setTextureFunction(int i, zuMultiTextureExt::TEXTURE_FUNCTION function);
    // Null, 0 and modulate for a stage outside the stages.
    zuTextureAttr* getTexture(int i) const;
    zuMipMapAttr* getMipMap(int i) const;
    int getTextureCoordSource(int i) const;
    zuMultiTextureExt::TEXTURE_FUNCTION getTextureFunction(int i) const;

    // Draws one pass per stage even where one pass would do (for contexts whose texture stages
    // cannot be trusted, and to compare the two roads). Not part of the scene: not written.
    void setMultiPass(bool on) { _multiPass = on; }
    bool getMultiPass() const { return _multiPass; }

    void draw(zuDrawWalk& walk) override;
    // The stages' textures and mipmap attributes.
    void forEachAttribute(AttributeFn fn, void* data) const override;

private:
    // What drawing stage i pushes: made on first draw, kept in step with the stage.
    struct DrawnStage {
        zuSmartPointer<zuTextureBindAttr> bind;
        zuSmartPointer<zuTextureStateAttr> enable;
        zuSmartPointer<zuTextureCoordSourceAttr> source;
        zuSmartPointer<zuTextureFunctionAttr> function;
        // A later pass of the multi-pass road: the texture alone, blended in by the framebuffer.
        zuSmartPointer<zuTextureFunctionAttr> replace;
    };
    void prepareStages(int units);
    void pushStage(zuDrawState& state, int i, bool laterPass);
    void popStage(zuDrawState& state, int i, bool laterPass);
    void drawOnePass(zuDrawWalk& walk);
    void drawPasses(zuDrawWalk& walk);

    bool _multiPass = false;
    bool _reportedUnits = false;
    std::vector<DrawnStage> _drawn;
    std::vector<int> _used; // the stages drawn this time, ascending
    zuSmartPointer<zuBlendStateAttr> _blendOn;
    zuSmartPointer<zuBlendStateAttr> _blendOff;
    zuSmartPointer<zuBlendFunctionAttr> _multiply;
    zuSmartPointer<zuBlendFunctionAttr> _add;
};
