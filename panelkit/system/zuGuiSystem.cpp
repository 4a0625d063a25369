#include "panelkit/system/zuGuiSystem.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiSystem)

} // namespace Gui
} // namespace Tovi
