#pragma once
#include "foundation/attrs/zuTextureStateAttr.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"

// A mipmap attribute's L (level cap) and K (bias) as a key: equal when both are, ordered by L and
// then by K.
#define ZU_FIELDS_zuImpMipMapKLId(F)                                                                         \
    F(int, _l, 0, )                                                                                          \
    F(float, _k, 0.0f, )

class ZU_SCENESMITH_API zuImpMipMapKLId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpMipMapKLId, zuImpId)
public:
    int getL() const { return _l; }
    void setL(int l) { _l = l; }
    float getK() const { return _k; }
    void setK(float k) { _k = k; }
    void setKL(float k, int l) {
        _k = k;
        _l = l;
    }
    bool equalsTo(const zuImpId* other) const override;
    bool lessThan(const zuImpId* other) const override;
};

ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impMipMapAttrPool, zuMipMapAttr)

// One mipmap attribute per (L, K) in the scene.
#define ZU_FIELDS_zuImpMipMapBuilder(F) F(zuSmartPointer<impMipMapAttrPool>, _mipMapPool, nullptr, .owned())

class ZU_SCENESMITH_API zuImpMipMapBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpMipMapBuilder, zuObject)
public:
    // The pooled attribute of level l and bias k, made on first request (no reference is added for
    // the caller). A K that is not a number is taken as 0, with a warning: no key equals a NaN.
    zuMipMapAttr* getMipMapAttr(int l, float k);
    impMipMapAttrPool* getMipMapPool() const { return _mipMapPool; }
};
