/*
 * Keeps two lists of filters: the default ones, one per class, which getFilter() searches, and the
 * ones that postMessage() walks. Subscribing by class finds or makes the default filter and then
 * goes through the filter overload, which puts it in the walked list. Handlers run inside
 * postMessage() and may change these lists, so both of its loops hold the entry in use and ask
 * nextBelow() where to go on.
 */
#include "viewdeck/messaging/zuMessageDispatcher.h"

#include "viewdeck/core/zuLookoutCore.h"

namespace Tovi {
namespace Lookout {

namespace {
void registerMessageDispatcher(zuMetaObject* m) {
    m->setConcreteClass(zuFilterMessageDispatcher::getClassMeta());
}

// Where a walk from the end goes after the entry it used at index i: the entry below the one it
// used, wherever the call moved that entry; below i when the entry left the list.
template <class List> int nextBelow(const List* list, int i, const zuObject* used) {
    int count = static_cast<int>(list->getCount());
    if (i < count && list->get(static_cast<uint32_t>(i)) == used) return i - 1;
    // With C in use at index 2 of [A, B, C], a handler that removes A leaves [B, C]: C is found at
    // 1 and the walk goes on at 0, with B.
    int moved = list->find(used);
    if (moved >= 0) return moved - 1;
    // Taking the smaller of i and count copes with a handler that removed several entries; an
    // emptied list gives -1, which ends the walk.
    return (i < count ? i : count) - 1;
}
} // namespace

ZU_IMPLEMENT_CLASS(zuMessageDispatcher, &registerMessageDispatcher)
ZU_IMPLEMENT_CLASS(zuFilterMessageDispatcher)

zuMessageFilter* zuFilterMessageDispatcher::getFilter(zuMetaObject* type) const {
    for (zuMessageFilter* f : *_defaultFilters)
        if (f && f->getMessageType() == type) return f;
    return nullptr;
}

void zuFilterMessageDispatcher::addFiltering(zuMessageReceiver* r, zuMessageFilter* f) {
    if (!r || !f) return;
    f->getReceivers()->appendUnique(r);
    _filters->appendUnique(f);
}

void zuFilterMessageDispatcher::addFiltering(zuMessageReceiver* r, zuMetaObject* type) {
    if (!r || !type) return;
    zuMessageFilter* filter = getFilter(type);
    if (!filter) {
        zuSmartPointer<zuMessageFilter> made = zuCreate<zuMessageFilter>(getMemoryPool());
        if (!made) return;
        made->setMessageType(type);
        _defaultFilters->append(made);
        filter = made;
    }
    addFiltering(r, filter);
}

void zuFilterMessageDispatcher::removeFiltering(zuMessageReceiver* r, zuMessageFilter* f) {
    if (!f) return;
    zuSmartPointer<zuMessageFilter> hold = f; // the lists below may hold its last references
    zuMessageReceiverList* receivers = f->getReceivers();
    if (r) receivers->removeObject(r);
    // Also reached with a null r, which removes no receiver but still drops a filter that is
    // already empty.
    if (receivers->getCount() == 0) {
        _filters->removeObject(f);
        _defaultFilters->removeObject(f);
    }
}

void zuFilterMessageDispatcher::removeFiltering(zuMessageReceiver* r, zuMetaObject* type) {
    if (zuMessageFilter* f = getFilter(type)) removeFiltering(r, f);
}

void zuFilterMessageDispatcher::removeFiltering(zuMessageReceiver* r) {
    if (!r) return;
    // The receiver lists may hold the last references to r, and the loop still needs it for the
    // filters further down.
    zuSmartPointer<zuMessageReceiver> hold = r;
    for (uint32_t i = _filters->getCount(); i-- > 0;) {
        if (i >= _filters->getCount()) continue;
        removeFiltering(r, _filters->get(i));
    }
}

void zuFilterMessageDispatcher::removeFiltering(zuMetaObject* type) {
    if (!type) return;
    for (zuMessageFilterList* list : {_defaultFilters.get(), _filters.get()}) {
        for (uint32_t i = list->getCount(); i-- > 0;) {
            zuMessageFilter* f = list->get(i);
            // For zuViewportResizedMessage this drops the filters on zuMessage too, while for
            // zuMessage the filters on zuViewportResizedMessage stay.
            if (f && f->getMessageType() && type->isOfType(f->getMessageType())) list->remove(i);
        }
    }
}

void zuFilterMessageDispatcher::postMessage(zuMessage* m) const {
    // Counted once per post, even when no filter accepts the message; the other statistic counts
    // deliveries.
    zuLookoutCore::addToStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_POSTED_COUNT, 1);
    zuSmartPointer<zuMessageFilterList> filters = _filters; // the dispatcher may go during delivery
    for (int i = static_cast<int>(filters->getCount()) - 1; i >= 0;) {
        zuSmartPointer<zuMessageFilter> filter = filters->get(static_cast<uint32_t>(i));
        if (filter && filter->acceptMessage(m)) {
            zuSmartPointer<zuMessageReceiverList> receivers = filter->getReceivers();
            for (int j = static_cast<int>(receivers->getCount()) - 1; j >= 0;) {
                zuSmartPointer<zuMessageReceiver> r = receivers->get(static_cast<uint32_t>(j));
                if (r) {
                    zuLookoutCore::addToStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT, 1);
                    r->messageHandler(m);
                }
                // A receiver that the handler adds to this filter lands above j and misses this
                // message; one added to a filter further down the walk still gets it.
                j = nextBelow(receivers.get(), j, r);
            }
        }
        i = nextBelow(filters.get(), i, filter);
    }
}

} // namespace Lookout
} // namespace Tovi
