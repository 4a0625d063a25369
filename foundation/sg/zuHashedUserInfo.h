#pragma once
// User properties attached to a subgraph: a group holding key/value pairs of text, in the order
// they were given. Keys are interned, so looking one up compares pointers.
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuStringKey(F) F(zuStringRef, _text, nullptr, )

class ZU_SG_API zuStringKey : public zuObject {
    ZU_DECLARE_CLASS(zuStringKey, zuObject)
public:
    const char* getText() const { return _text.c_str(); }
    zuStringRef getTextRef() const { return _text; }
    void setText(const char* text) { _text = zuStringRef(text); }
};

#define ZU_FIELDS_zuStringValue(F) F(zuStringRef, _text, nullptr, )

class ZU_SG_API zuStringValue : public zuObject {
    ZU_DECLARE_CLASS(zuStringValue, zuObject)
public:
    const char* getText() const { return _text.c_str(); }
    zuStringRef getTextRef() const { return _text; }
    void setText(const char* text) { _text = zuStringRef(text); }
};

#define ZU_FIELDS_zuProperty(F)                                                                              \
    F(zuSmartPointer<zuStringKey>, _key, nullptr, )                                                          \
    F(zuSmartPointer<zuStringValue>, _value, nullptr, )

class ZU_SG_API zuProperty : public zuObject {
    ZU_DECLARE_CLASS(zuProperty, zuObject)
public:
    zuStringKey* getKey() const { return _key; }
    void setKey(zuStringKey* key) { _key = key; }
    zuStringValue* getValue() const { return _value; }
    void setValue(zuStringValue* value) { _value = value; }
    // The texts, or null when the key or value is missing.
    const char* getKeyText() const { return _key ? _key->getText() : nullptr; }
    const char* getValueText() const { return _value ? _value->getText() : nullptr; }

    // A property with a new key and value holding the texts, all from `pool`.
    static zuSmartPointer<zuProperty> make(const char* key, const char* value, zuMemoryPool* pool = nullptr);
};

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuPropertyList, zuProperty)

#define ZU_FIELDS_zuHashedUserInfo(F) F(zuSmartPointer<zuPropertyList>, _properties, nullptr, .owned())

class ZU_SG_API zuHashedUserInfo : public zuGroup {
    ZU_DECLARE_CLASS(zuHashedUserInfo, zuGroup)
public:
    int getPropertyCount() const { return _properties ? static_cast<int>(_properties->getCount()) : 0; }
    zuProperty* getProperty(int i) const {
        return _properties && i >= 0 ? _properties->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // A null property is ignored (false). Equal keys may repeat; lookups find the first.
    bool appendProperty(zuProperty* property);
    bool removeProperty(int i);
    // The first property with that key, or null.
    zuProperty* findProperty(const char* key) const;
    // The value of the first property with that key; null when there is none.
    const char* getValue(const char* key) const;
};
