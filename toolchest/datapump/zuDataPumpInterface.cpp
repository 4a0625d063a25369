#include "toolchest/datapump/zuDataPumpInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpInterface)

} // namespace Utils
} // namespace Tovi
