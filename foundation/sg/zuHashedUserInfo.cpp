/*
 * Stores text pairs as properties in an ordered list on a group, the list being created on the
 * first append. A lookup turns the key into its interned reference and scans from the front, so
 * equal keys yield the earliest property, and the cost grows with the number of properties.
 */
#include "foundation/sg/zuHashedUserInfo.h"

ZU_IMPLEMENT_CLASS(zuStringKey)
ZU_IMPLEMENT_CLASS(zuStringValue)
ZU_IMPLEMENT_CLASS(zuProperty)
ZU_IMPLEMENT_OBJECT_LIST(zuPropertyList, zuProperty)
ZU_IMPLEMENT_CLASS(zuHashedUserInfo)

zuSmartPointer<zuProperty> zuProperty::make(const char* key, const char* value, zuMemoryPool* pool) {
    zuSmartPointer<zuProperty> p = zuCreate<zuProperty>(pool);
    zuSmartPointer<zuStringKey> k = zuCreate<zuStringKey>(pool);
    zuSmartPointer<zuStringValue> v = zuCreate<zuStringValue>(pool);
    k->setText(key);
    v->setText(value);
    p->setKey(k);
    p->setValue(v);
    return p;
}

bool zuHashedUserInfo::appendProperty(zuProperty* property) {
    if (!property) return false;
    if (!_properties) _properties = zuCreate<zuPropertyList>(getMemoryPool());
    _properties->append(property);
    return true;
}

bool zuHashedUserInfo::removeProperty(int i) {
    if (i < 0 || i >= getPropertyCount()) return false;
    _properties->remove(static_cast<uint32_t>(i));
    return true;
}

zuProperty* zuHashedUserInfo::findProperty(const char* key) const {
    // A text never interned cannot be any key.
    zuStringRef k = key ? zuStringRef::find(key) : zuStringRef();
    // A null key ends here too; otherwise its null reference could match a property key whose text
    // was never set.
    if (k.isNull()) return nullptr;
    for (int i = 0; i < getPropertyCount(); ++i) {
        zuProperty* p = getProperty(i);
        if (p && p->getKey() && p->getKey()->getTextRef() == k) return p;
    }
    return nullptr;
}

const char* zuHashedUserInfo::getValue(const char* key) const {
    zuProperty* p = findProperty(key);
    // Null also comes back when the property exists but has no value object.
    return p ? p->getValueText() : nullptr;
}
