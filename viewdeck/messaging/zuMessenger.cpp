/*
 * Passes subscriptions and posts on to the dispatcher, which keeps all the state; lists of classes
 * are split here into one call per class. Without a dispatcher each call does nothing, and the
 * caller is not told.
 */
#include "viewdeck/messaging/zuMessenger.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuMessenger)

void zuMessenger::registerReceiver(zuMessageReceiver* r, zuMessageFilter* f) const {
    if (_dispatcher) _dispatcher->addFiltering(r, f);
}

void zuMessenger::registerReceiver(zuMessageReceiver* r, zuMetaObject* type) const {
    if (_dispatcher) _dispatcher->addFiltering(r, type);
}

void zuMessenger::registerReceiver(zuMessageReceiver* r, const zuMetaObjectList* types) const {
    if (!_dispatcher || !types) return;
    // Each class gets its own filter in a zuFilterMessageDispatcher, so a receiver listed for both
    // zuMessage and zuViewportResizedMessage is handed a resize message twice.
    for (zuMetaObject* type : *types) _dispatcher->addFiltering(r, type);
}

void zuMessenger::unregisterReceiver(zuMessageReceiver* r) const {
    if (_dispatcher) _dispatcher->removeFiltering(r);
}

void zuMessenger::unregisterReceiver(zuMessageReceiver* r, zuMetaObject* type) const {
    if (_dispatcher) _dispatcher->removeFiltering(r, type);
}

void zuMessenger::unregisterReceiver(zuMessageReceiver* r, const zuMetaObjectList* types) const {
    if (!_dispatcher || !types) return;
    for (zuMetaObject* type : *types) _dispatcher->removeFiltering(r, type);
}

void zuMessenger::unregisterReceiver(zuMessageReceiver* r, zuMessageFilter* f) const {
    if (_dispatcher) _dispatcher->removeFiltering(r, f);
}

void zuMessenger::postMessage(zuMessage* m) const {
    if (_dispatcher) _dispatcher->postMessage(m);
}

} // namespace Lookout
} // namespace Tovi
