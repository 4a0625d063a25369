/*
 * Supplies the macro-generated definitions behind the abstract manager class, its object list and
 * its dependency-ordered list.
 */
#include "viewdeck/core/zuInfoManager.h"

#include "viewdeck/core/zuLookoutCore.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuInfoManager)
ZU_IMPLEMENT_OBJECT_LIST(zuInfoManagerList, zuInfoManager)
ZU_IMPLEMENT_DEPENDENCY_ORDERED_LIST(zuInfoManagerOrderedList)

} // namespace Lookout
} // namespace Tovi
