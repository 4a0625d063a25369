#include "viewdeck/messaging/zuMessage.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuMessage)
ZU_IMPLEMENT_CLASS(zuViewportResizedMessage)

} // namespace Lookout
} // namespace Tovi
