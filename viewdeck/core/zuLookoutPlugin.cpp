#include "viewdeck/core/zuLookoutPlugin.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuLookoutPlugin)
ZU_IMPLEMENT_OBJECT_LIST(zuLookoutPluginList, zuLookoutPlugin)

} // namespace Lookout
} // namespace Tovi
