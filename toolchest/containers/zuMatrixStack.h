#pragma once
#include "foundation/math/zuMatrix.h"
#include "toolchest/containers/zuStack.h"

namespace Tovi::Utils {

// A stack of transforms. Points transform as row vectors, so preMultiply(m) makes the top apply m
// first and postMultiply(m) makes it apply m last.
class ZU_TOOLCHEST_API zuMatrixStack : public zuTStack<zuMatrix44f> {
    ZU_DECLARE_CLASS_(zuMatrixStack, zuDataList, ZU_NO_FIELDS)
public:
    using zuTStack<zuMatrix44f>::push;
    // Pushes a copy of the top and answers its index; an empty stack stays empty and answers 0.
    int push();
    // top = m x top.
    void preMultiply(const zuMatrix44f& m);
    // top = top x m.
    void postMultiply(const zuMatrix44f& m);
    // push() then pre- or post-multiply; on an empty stack m itself becomes the only element.
    int pushPreMultiply(const zuMatrix44f& m);
    int pushPostMultiply(const zuMatrix44f& m);
};

} // namespace Tovi::Utils
