/*
 * Adds and removes pumps by forwarding to zuDataPumpListOps, which the pump manager uses too, so
 * both treat nulls, duplicates and a list passed to itself alike.
 */
#include "toolchest/datapump/zuDataPumpInfo.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpInfo)

bool zuDataPumpInfo::append(zuDataPump* pump) { return zuDataPumpListOps::append(_dataPumpList, pump); }
bool zuDataPumpInfo::remove(zuDataPump* pump) { return zuDataPumpListOps::remove(_dataPumpList, pump); }
bool zuDataPumpInfo::append(zuDataPumpList* pumps) { return zuDataPumpListOps::append(_dataPumpList, pumps); }
bool zuDataPumpInfo::remove(zuDataPumpList* pumps) { return zuDataPumpListOps::remove(_dataPumpList, pumps); }

} // namespace Utils
} // namespace Tovi
