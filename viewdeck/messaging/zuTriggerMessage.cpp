#include "viewdeck/messaging/zuTriggerMessage.h"

namespace Tovi {
namespace Lookout {

ZU_DEFINE_META_ENUM(zuTriggerMessage::ACTION, "ACTION", {"ACTIVATE", zuTriggerMessage::ACTIVATE},
                    {"DEACTIVATE", zuTriggerMessage::DEACTIVATE})

namespace {
// The enumeration is the class's own: it is found through the class as well as by its name.
void registerTriggerMessage(zuMetaObject* m) {
    if (!m->findMetaEnum("ACTION"))
        m->appendMetaEnum(zuMetaEnumFor(static_cast<zuTriggerMessage::ACTION*>(nullptr)));
}
} // namespace

ZU_IMPLEMENT_CLASS(zuTriggerMessage, &registerTriggerMessage)

} // namespace Lookout
} // namespace Tovi
