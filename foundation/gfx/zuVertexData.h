#pragma once
// One component of a vertex array: what it is (its type and, for texture coordinates, blend weights
// and blend indices, which one), and one list holding that component of every vertex. The list's
// class is fixed by the type:
//
//   ZU_VERTEX_DATA_POSITION       zuVec3fList
//   ZU_VERTEX_DATA_COLOR          zuUnsignedIntList (packed colours, bytes R, G, B, A in memory order)
//   ZU_VERTEX_DATA_NORMAL         zuVec3fList
//   ZU_VERTEX_DATA_TEXTURE_COORD  zuVec2fList (index: the coordinate set, 0..15)
//   ZU_VERTEX_DATA_BLEND_WEIGHT   zuFloatList (index: which weight of the vertex, 0..15)
//   ZU_VERTEX_DATA_BLEND_INDEX    zuByteList (index: which matrix index of the vertex, 0..15)
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuGfxApi.h"
#include "foundation/math/zuVecList.h"

// Plain bytes (blend matrix indices).
ZU_DECLARE_VALUE_LIST(ZU_GFX_API, zuByteList, unsigned char)

// The numbers are stored in scene files: never renumber.
enum ZU_VERTEX_DATA_TYPE : int {
    ZU_VERTEX_DATA_POSITION = 1,
    ZU_VERTEX_DATA_COLOR = 2,
    ZU_VERTEX_DATA_NORMAL = 3,
    ZU_VERTEX_DATA_TEXTURE_COORD = 4,
    ZU_VERTEX_DATA_BLEND_WEIGHT = 5,
    ZU_VERTEX_DATA_BLEND_INDEX = 6,
};
ZU_META_ENUM(ZU_GFX_API, ZU_VERTEX_DATA_TYPE)

#define ZU_FIELDS_zuVertexData(F)                                                                            \
    F(ZU_VERTEX_DATA_TYPE, _type, ZU_VERTEX_DATA_POSITION, )                                                 \
    F(int, _index, 0, )                                                                                      \
    F(zuSmartPointer<zuDataList>, _data, nullptr, )

class ZU_GFX_API zuVertexData : public zuObject {
    ZU_DECLARE_CLASS(zuVertexData, zuObject)
public:
    static constexpr int kMaxIndex = 15;

    // The list class that holds a type's data (null for an unknown type).
    static zuMetaObject* getListClass(int type);
    // A component of that type and index with a list of `count` zeroed entries (made in `pool`);
    // null for an unknown type or an index outside 0..kMaxIndex.
    static zuSmartPointer<zuVertexData> create(ZU_VERTEX_DATA_TYPE type, int index, uint32_t count,
                                               zuMemoryPool* pool = nullptr);

    ZU_VERTEX_DATA_TYPE getType() const { return _type; }
    int getIndex() const { return _index; }
    // Sets the type and index and gives the component a new empty list of the type's class.
    bool setType(ZU_VERTEX_DATA_TYPE type, int index = 0);
    zuDataList* getData() const { return _data; }
    // The list, when it is one of the type's class (for typed access).
    template <class L> L* getDataAs() const { return zuCast<L>(_data.get()); }
    uint32_t getCount() const { return _data ? _data->getCount() : 0; }
    bool setCount(uint32_t count);
    // Bytes of one entry (0 without data).
    size_t getElementSize() const { return _data ? _data->getElementSize() : 0; }

    // A file may only give a component whose type is known, whose index fits its type and whose
    // list is of exactly the type's class.
    bool checkRead(const char** reason) const override;
};

ZU_DECLARE_OBJECT_LIST(ZU_GFX_API, zuVertexDataList, zuVertexData)
