#include "toolchest/convert/zuObjectRefResolver.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuObjectRefResolver)

bool zuObjectRefResolver::resolveObject(zuObject* /*owner*/, zuMetaField* /*field*/) { return false; }

} // namespace Utils
} // namespace Tovi
