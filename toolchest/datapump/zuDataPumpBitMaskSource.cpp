#include "toolchest/datapump/zuDataPumpBitMaskSource.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpBitMaskSource)

} // namespace Utils
} // namespace Tovi
