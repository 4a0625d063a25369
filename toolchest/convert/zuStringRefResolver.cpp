#include "toolchest/convert/zuStringRefResolver.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuStringRefResolver)

bool zuStringRefResolver::resolveString(zuObject* /*owner*/, zuMetaField* /*field*/) { return false; }

} // namespace Utils
} // namespace Tovi
