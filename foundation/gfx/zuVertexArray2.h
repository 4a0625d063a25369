#pragma once
// Vertices as drawing hardware wants them: a vertex count, and one component (zuVertexData) per
// kind of data, each a list with an entry per vertex. The data lives in plain memory, usable
// without a GL context; it is uploaded to one GL buffer the first time the array is drawn in a
// context, and again only after the data changed.
//
// Data version: every change made through the array or zuVertexArray2Helper moves the version on.
// Code that writes into a component's list directly calls dataChanged() afterwards (or before, as
// long as no draw comes in between), so that the next draw uploads the new data.
#include "foundation/gfx/zuGpuResource.h"
#include "foundation/gfx/zuVertexData.h"
#include "foundation/gfx/zuVertexFormat.h"

#include <array>

class zuAABox;
class zuVisualContext;

// _vertexCount: the vertices the array holds; every component's list holds at least as many.
// _format: the format word the array was configured with (zuVertexFormat); the components are
// what is drawn. _usageFlags: flags of the code that builds the array, kept and written.
#define ZU_FIELDS_zuVertexArray2(F)                                                                          \
    F(unsigned int, _vertexCount, 0u, )                                                                      \
    F(zuVertexFormat, _format, zuVertexFormat(), )                                                           \
    F(unsigned int, _usageFlags, 0u, )                                                                       \
    F(zuSmartPointer<zuVertexDataList>, _dataList, nullptr, .owned())

class ZU_GFX_API zuVertexArray2 : public zuObject {
    ZU_DECLARE_CLASS(zuVertexArray2, zuObject)
public:
    // Texture-coordinate sets the fixed-function pipeline draws (one per texture unit).
    static constexpr int kDrawnTextureCoordSets = 8;

    uint32_t getVertexCount() const { return _vertexCount; }
    // Resizes every component to `count` entries.
    void setVertexCount(uint32_t count);
    // Takes the size of its components after they were resized from outside: the smallest list
    // (0 without components).
    void updateVertexCount();

    zuVertexFormat getFormat() const { return _format; }
    void setFormat(zuVertexFormat format) { _format = format; }
    unsigned getUsageFlags() const { return _usageFlags; }
    void setUsageFlags(unsigned flags) { _usageFlags = flags; }
    void updateUsageFlags(unsigned flags, bool on) {
        _usageFlags = on ? (_usageFlags | flags) : (_usageFlags & ~flags);
    }

    // Components, in the order they were added.
    int getDataCount() const { return static_cast<int>(_dataList->getCount()); }
    zuVertexData* getData(int i) const { return i >= 0 ? _dataList->get(static_cast<uint32_t>(i)) : nullptr; }
    const zuVertexDataList* getDataList() const { return _dataList; }
    // The component of that type and index, or null.
    zuVertexData* findData(ZU_VERTEX_DATA_TYPE type, int index = 0) const;
    bool hasData(ZU_VERTEX_DATA_TYPE type, int index = 0) const { return findData(type, index) != nullptr; }
    // Adds a component (its list sized as it is); a null one or a second one of the same type and
    // index is refused.
    bool appendData(zuVertexData* data);
    void removeAllData();

    // Typed lists of the usual components (null when absent).
    zuVec3fList* getPositions() const;
    zuVec3fList* getNormals() const;
    zuUnsignedIntList* getColors() const;
    zuVec2fList* getTextureCoords(int set) const;

    // Extends `box` by the positions of vertices first..first+count-1 (clamped to the array);
    // false when no position was taken.
    bool extendBound(zuAABox* box, uint32_t first = 0, uint32_t count = UINT32_MAX) const;

    uint64_t getDataVersion() const { return _dataVersion; }
    void dataChanged() { ++_dataVersion; }

    // Drawing (the visual context calls these). Uploads the drawn components to the array's
    // buffer in the current context when it does not hold this data version, binds the buffer and
    // answers the bindings; false when no context is current or there are no positions.
    struct Binding {
        ZU_VERTEX_DATA_TYPE type;
        int index;
        size_t offset; // in the buffer
    };
    bool bindBuffer(zuVisualContext* context) const;
    int getBindingCount() const { return _bindingCount; }
    const Binding& getBinding(int i) const { return _bindings[static_cast<size_t>(i)]; }
    const zuGpuResource& getGpuBuffer() const { return _buffer; }

    // A file may not claim more vertices than each component holds, nor give two components of
    // the same type and index.
    bool checkRead(const char** reason) const override;
    void userCopyShallow(const zuObject* from) override;

private:
    uint64_t _dataVersion = 1;
    mutable zuGpuResource _buffer;
    mutable std::array<Binding, 3 + kDrawnTextureCoordSets> _bindings{};
    mutable int _bindingCount = 0;
};

// Configures a vertex array from a format word and writes its vertices one component at a time.
// A helper is a short edit session on one array: it finds the components once, checks every
// index against the list it writes, and moves the array's data version on with every write. A
// write to a component the array does not have, or past its vertex count, changes nothing and
// answers false.
class ZU_GFX_API zuVertexArray2Helper {
public:
    // Gives `array` exactly the components `format` names, in the order positions, normals,
    // colours, texture-coordinate sets, blend weights, blend indices, each holding `count` zeroed
    // entries (components kept from before keep their data up to the new count), and stores the
    // format. Positions are always made. False for a null array.
    static bool configure(zuVertexArray2* array, zuVertexFormat format, unsigned count);

    explicit zuVertexArray2Helper(zuVertexArray2* array);

    bool setPosition(uint32_t i, const zuVec3f& p);
    bool setNormal(uint32_t i, const zuVec3f& n);
    // The colour packed as bytes R, G, B, A (each component clamped to 0..1).
    bool setColor(uint32_t i, const zuVec4f& c);
    bool setColor(uint32_t i, uint32_t packedRGBABytes);
    bool setTextureCoord(int set, uint32_t i, const zuVec2f& uv);
    bool setBlendWeight(uint32_t i, int k, float weight);
    bool setBlendIndex(uint32_t i, int k, unsigned char index);

    zuVec3f getPosition(uint32_t i) const;
    zuVec3f getNormal(uint32_t i) const;
    zuVec4f getColor(uint32_t i) const;
    zuVec2f getTextureCoord(int set, uint32_t i) const;
    float getBlendWeight(uint32_t i, int k) const;
    unsigned char getBlendIndex(uint32_t i, int k) const;

private:
    static constexpr int kSets = zuVertexData::kMaxIndex + 1;
    bool writable(const zuDataList* list, uint32_t i) const;
    zuVertexArray2* _array;
    zuVec3fList* _positions = nullptr;
    zuVec3fList* _normals = nullptr;
    zuUnsignedIntList* _colors = nullptr;
    std::array<zuVec2fList*, kSets> _textureCoords{};
    std::array<zuFloatList*, kSets> _weights{};
    std::array<zuByteList*, kSets> _indices{};
};
