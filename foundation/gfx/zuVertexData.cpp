/*
 * Creates, resizes and checks the single components of a vertex array. getListClass ties each type
 * to its list class; setType makes the list from that table and checkRead holds loaded components
 * to it. create calls setType before setCount, because there is nothing to resize until a list
 * exists.
 */
#include "foundation/gfx/zuVertexData.h"

ZU_IMPLEMENT_VALUE_LIST(zuByteList, unsigned char)
ZU_DEFINE_META_ENUM(ZU_VERTEX_DATA_TYPE, "ZU_VERTEX_DATA_TYPE", ZU_ENUM_ENTRY(ZU_VERTEX_DATA_POSITION),
                    ZU_ENUM_ENTRY(ZU_VERTEX_DATA_COLOR), ZU_ENUM_ENTRY(ZU_VERTEX_DATA_NORMAL),
                    ZU_ENUM_ENTRY(ZU_VERTEX_DATA_TEXTURE_COORD), ZU_ENUM_ENTRY(ZU_VERTEX_DATA_BLEND_WEIGHT),
                    ZU_ENUM_ENTRY(ZU_VERTEX_DATA_BLEND_INDEX))
ZU_IMPLEMENT_CLASS(zuVertexData)
ZU_IMPLEMENT_OBJECT_LIST(zuVertexDataList, zuVertexData)

zuMetaObject* zuVertexData::getListClass(int type) {
    // A new type needs a case here, or setType and checkRead will refuse it.
    switch (type) {
    case ZU_VERTEX_DATA_POSITION:
    case ZU_VERTEX_DATA_NORMAL:
        return zuVec3fList::getClassMeta();
    case ZU_VERTEX_DATA_COLOR:
        return zuUnsignedIntList::getClassMeta();
    case ZU_VERTEX_DATA_TEXTURE_COORD:
        return zuVec2fList::getClassMeta();
    case ZU_VERTEX_DATA_BLEND_WEIGHT:
        return zuFloatList::getClassMeta();
    case ZU_VERTEX_DATA_BLEND_INDEX:
        return zuByteList::getClassMeta();
    default:
        return nullptr;
    }
}

zuSmartPointer<zuVertexData> zuVertexData::create(ZU_VERTEX_DATA_TYPE type, int index, uint32_t count,
                                                  zuMemoryPool* pool) {
    zuSmartPointer<zuVertexData> d = zuCreate<zuVertexData>(pool);
    if (!d->setType(type, index)) return nullptr;
    d->setCount(count);
    return d;
}

bool zuVertexData::setType(ZU_VERTEX_DATA_TYPE type, int index) {
    zuMetaObject* listClass = getListClass(type);
    // Both tests come before the first assignment, so a refused call leaves the component as it
    // was.
    if (!listClass || index < 0 || index > kMaxIndex) return false;
    _type = type;
    _index = index;
    _data = static_cast<zuDataList*>(listClass->createInstance(getMemoryPool()));
    return _data != nullptr;
}

bool zuVertexData::setCount(uint32_t count) {
    if (!_data) return false;
    _data->setCount(count);
    return true;
}

bool zuVertexData::checkRead(const char** reason) const {
    zuMetaObject* listClass = getListClass(_type);
    if (!listClass) {
        *reason = "has an unknown type";
        return false;
    }
    if (_index < 0 || _index > kMaxIndex) {
        *reason = "has an index outside 0..15";
        return false;
    }
    // A component without a list passes. Its getCount() is 0, so the array's own checkRead refuses
    // it once the array claims a vertex.
    if (_data && !_data->isOfExactType(listClass)) {
        *reason = "holds a list of another class than its type's";
        return false;
    }
    return true;
}
