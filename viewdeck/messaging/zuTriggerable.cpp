#include "viewdeck/messaging/zuTriggerable.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuTriggerable)
ZU_IMPLEMENT_OBJECT_LIST(zuTriggerableList, zuTriggerable)

} // namespace Lookout
} // namespace Tovi
