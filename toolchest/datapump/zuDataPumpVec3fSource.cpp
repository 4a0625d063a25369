#include "toolchest/datapump/zuDataPumpVec3fSource.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpVec3fSource)

} // namespace Utils
} // namespace Tovi
