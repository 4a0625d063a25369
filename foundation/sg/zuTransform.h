#pragma once
// A group whose children are placed by a matrix (p' = p x matrix, into the group's own frame).
// A transform source, when set, drives the matrix over time.
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuGroup.h"

// What drives a transform over time: anything that gives a matrix for a time in nanoseconds.
#define ZU_FIELDS_zuTransformSource(F)

class ZU_SG_API zuTransformSource : public zuObject {
    ZU_DECLARE_CLASS(zuTransformSource, zuObject)
public:
    // The matrix at `timeNs`; false (out untouched) when the source has nothing to give.
    virtual bool evaluate(int64_t timeNs, zuMatrix44f& out) const = 0;
    // The times the source covers; false when it has none.
    virtual bool getTimeRange(int64_t& /*begin*/, int64_t& /*end*/) const { return false; }
};

// _target: which matrix the transform sets when drawn (0 the model matrix; texture-matrix
// transforms of texture unit u use 9 + u).
#define ZU_FIELDS_zuTransform(F)                                                                             \
    F(zuMatrix44f, _matrix, zuMatrix44f(), )                                                                 \
    F(int, _target, 0, )                                                                                     \
    F(zuSmartPointer<zuTransformSource>, _transformSource, nullptr, )

class ZU_SG_API zuTransform : public zuGroup {
    ZU_DECLARE_CLASS(zuTransform, zuGroup)
public:
    enum : int { kTargetModel = 0, kTargetTexture0 = 9 };

    const zuMatrix44f& getMatrix() const { return _matrix; }
    void setMatrix(const zuMatrix44f& m) { _matrix = m; }
    int getTarget() const { return _target; }
    void setTarget(int target) { _target = target; }
    zuTransformSource* getTransformSource() const { return _transformSource; }
    void setTransformSource(zuTransformSource* source) { _transformSource = source; }
    void clearTransformSource() { _transformSource = nullptr; }

    // With a source, the matrix becomes the source's matrix at that time.
    void animate(int64_t timeNs) override;
    bool computeBound(zuAABox* box) const override;
    // The children are drawn under the matrix: the model matrix, or for targets 9 to 16 the
    // texture matrix of unit target - 9. Other targets draw the children unchanged.
    void draw(zuDrawWalk& walk) override;
};

// Transforms held without references (their owner keeps them alive).
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_SG_API, zuNonRefCountedTransformList, zuTransform)
