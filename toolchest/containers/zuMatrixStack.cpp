/*
 * Builds nested transforms on a value stack: the top is duplicated first and the copy multiplied
 * in place, so the entry below keeps its value.
 */
#include "toolchest/containers/zuMatrixStack.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_VALUE_LIST(zuMatrixStack, zuMatrix44f)

int zuMatrixStack::push() {
    if (isEmpty()) return 0;
    return push(getTop());
}

void zuMatrixStack::preMultiply(const zuMatrix44f& m) {
    if (!isEmpty()) getTop().preMultiply(m);
}

void zuMatrixStack::postMultiply(const zuMatrix44f& m) {
    if (!isEmpty()) getTop().postMultiply(m);
}

int zuMatrixStack::pushPreMultiply(const zuMatrix44f& m) {
    // Without this case push() would add nothing and preMultiply would do nothing, so m would be
    // lost.
    if (isEmpty()) return push(m);
    int index = push();
    preMultiply(m);
    return index;
}

int zuMatrixStack::pushPostMultiply(const zuMatrix44f& m) {
    if (isEmpty()) return push(m);
    int index = push();
    postMultiply(m);
    return index;
}

} // namespace Tovi::Utils
