/*
 * Supplies the class definitions of the five value stacks; push, pop and the rest are header
 * templates.
 */
#include "toolchest/containers/zuStack.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_VALUE_LIST(zuIntStack, int)
ZU_IMPLEMENT_VALUE_LIST(zuUnsignedCharStack, unsigned char)
ZU_IMPLEMENT_VALUE_LIST(zuDoubleStack, double)
ZU_IMPLEMENT_VALUE_LIST(zuLongStack, int64_t)
ZU_IMPLEMENT_VALUE_LIST(zuUnsignedLongStack, uint64_t)

} // namespace Tovi::Utils
