#include "toolchest/datapump/zuDataPumpFloatSource.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpFloatSource)

} // namespace Utils
} // namespace Tovi
