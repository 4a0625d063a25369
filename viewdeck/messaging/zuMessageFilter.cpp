/*
 * Matches messages to a filter by class; a null message or a filter without a class matches
 * nothing.
 */
#include "viewdeck/messaging/zuMessageFilter.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuMessageFilter)
ZU_IMPLEMENT_OBJECT_LIST(zuMessageFilterList, zuMessageFilter)

bool zuMessageFilter::acceptMessage(zuMessage* m) { return m && _msgType && m->isOfType(_msgType); }

} // namespace Lookout
} // namespace Tovi
