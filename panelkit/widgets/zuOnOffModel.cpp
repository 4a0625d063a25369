#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuOnOffModel)

} // namespace Gui
} // namespace Tovi
