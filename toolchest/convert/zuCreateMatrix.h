#pragma once
// Builds a matrix from a short transformation text, for settings that place or fit a model:
//
//   "origin normalize Ry90 SuW2 Tz-1.5"
//
// Tokens are separated by blanks and applied in order, each appended after the ones before it:
//   origin       translate the box's centre to the origin (needs a box)
//   normalize    scale by the box's extents divided by its largest extent (needs a box)
//   R<axis><deg> rotate about X, Y, Z (either case) or an explicit "<x,y,z>" axis, in degrees
//   S<axis>[W|H|D]<v>  scale down by v (times the box's width, height or depth when the letter is
//                there and a box is given) along the axis: U for all three, X, Y, Z or "<x,y,z>";
//                axes the vector leaves at zero keep their scale
//   T<axis>[W|H|D]<v>  translate by axis x v (times the width, height or depth)
// Every later token measures the box as transformed by the tokens before it.
#include "foundation/math/zuMatrix.h"
#include "toolchest/toolchestApi.h"

class zuAABox;

namespace Tovi {
namespace Utils {

// Sets `matrix` from `text` (identity first) and answers the number of tokens applied. Unknown
// tokens, unreadable axes, box tokens without a box and scales by zero are skipped.
ZU_TOOLCHEST_API int zuCreateMatrix(zuMatrix44f& matrix, const zuAABox* box, const char* text);

} // namespace Utils
} // namespace Tovi
