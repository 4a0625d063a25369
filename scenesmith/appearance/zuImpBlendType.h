#pragma once
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "scenesmith/scene/zuImpId.h"

// How an exporter asks a layer to blend with what is below it: the two factors and the equation
// of a blend-function attribute. A new blend type blends normally.
#define ZU_FIELDS_zuImpBlendType(F)                                                                          \
    F(ZU_GFX_BLENDING_FUNCTION, _sourceFunction, ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, )                       \
    F(ZU_GFX_BLENDING_FUNCTION, _destinationFunction, ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA, )        \
    F(ZU_GFX_BLENDING_EQUATION, _blendingEquation, ZU_GFX_BLENDING_EQUATION_ADD, )

class ZU_SCENESMITH_API zuImpBlendType : public zuObject {
    ZU_DECLARE_CLASS(zuImpBlendType, zuObject)
public:
    // Transparency: source alpha over one minus source alpha, added.
    void makeNormalBlending() {
        set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA,
            ZU_GFX_BLENDING_EQUATION_ADD);
    }
    // Light adds up: source alpha over one, added.
    void makeAdditiveBlending() {
        set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, ZU_GFX_BLENDING_FUNCTION_ONE, ZU_GFX_BLENDING_EQUATION_ADD);
    }
    // Darkens: the weighted source is taken away from what is drawn.
    void makeSubtractiveBlending() {
        set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, ZU_GFX_BLENDING_FUNCTION_ONE,
            ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT);
    }

    ZU_GFX_BLENDING_FUNCTION getSourceFunction() const { return _sourceFunction; }
    void setSourceFunction(ZU_GFX_BLENDING_FUNCTION f) { _sourceFunction = f; }
    ZU_GFX_BLENDING_FUNCTION getDestinationFunction() const { return _destinationFunction; }
    void setDestinationFunction(ZU_GFX_BLENDING_FUNCTION f) { _destinationFunction = f; }
    ZU_GFX_BLENDING_EQUATION getBlendingEquation() const { return _blendingEquation; }
    void setBlendingEquation(ZU_GFX_BLENDING_EQUATION e) { _blendingEquation = e; }
    void set(ZU_GFX_BLENDING_FUNCTION source, ZU_GFX_BLENDING_FUNCTION destination,
             ZU_GFX_BLENDING_EQUATION equation) {
        _sourceFunction = source;
        _destinationFunction = destination;
        _blendingEquation = equation;
    }
};

// A blend type as a key: equal when the source function, destination function and equation are,
// ordered by them in that order. A key without a blend type equals only another such key and
// comes first.
//
// A key filed in a pool must not follow later edits of the exporter's blend type (the pool's order
// and the meaning of what is filed under it would change with them), so pooled keys hold their own
// copy (setBlendTypeCopy); a key used only to look something up may share the exporter's object.
#define ZU_FIELDS_zuImpBlendId(F) F(zuSmartPointer<zuImpBlendType>, _blendType, nullptr, )

class ZU_SCENESMITH_API zuImpBlendId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpBlendId, zuImpId)
public:
    zuImpBlendType* getBlendType() const { return _blendType; }
    void setBlendType(zuImpBlendType* b) { _blendType = b; }
    // Keeps a copy of b, made in this key's memory pool (null for a null b).
    void setBlendTypeCopy(const zuImpBlendType* b);

    bool equalsTo(const zuImpId* other) const override { return compareTo(other) == 0; }
    bool lessThan(const zuImpId* other) const override { return compareTo(other) < 0; }
    int compareTo(const zuImpId* other) const override;
};
