#include "panelkit/system/zuMouseCursor.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuMouseCursor)

} // namespace Gui
} // namespace Tovi
