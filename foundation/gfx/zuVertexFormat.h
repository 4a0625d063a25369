#pragma once
// The vertex format word: which components every vertex of a vertex array carries.
//
//   bit 0       positions: three floats
//   bit 1       normals: three floats
//   bit 2       colours: one packed 32-bit colour (bytes R, G, B, A in memory order)
//   bits 4-7    blend weights per vertex: one float each
//   bits 8-11   blend matrix indices per vertex: one byte each
//   bits 16-19  texture-coordinate sets: two floats each (set k is drawn with texture unit k; the
//               first eight sets are drawn)
//
// Other bits are kept but mean nothing to the vertex array. The word is stored in scene files as
// an unsigned int.
#include "foundation/core/zuMetaField.h"

struct zuVertexFormat {
    enum : unsigned {
        kPositions = 1u << 0,
        kNormals = 1u << 1,
        kColors = 1u << 2,
        kWeightShift = 4,
        kBlendIndexShift = 8,
        kTextureCoordShift = 16,
        kCountMask = 0xFu, // each count field holds 0..15
    };
    unsigned word = 0;

    constexpr zuVertexFormat() = default;
    constexpr explicit zuVertexFormat(unsigned w) : word(w) {}

    unsigned getWord() const { return word; }
    void setWord(unsigned w) { word = w; }

    bool hasPositions() const { return word & kPositions; }
    bool hasNormals() const { return word & kNormals; }
    bool hasColors() const { return word & kColors; }
    int getWeightCount() const { return static_cast<int>(word >> kWeightShift & kCountMask); }
    int getBlendIndexCount() const { return static_cast<int>(word >> kBlendIndexShift & kCountMask); }
    int getTextureCoordSetCount() const { return static_cast<int>(word >> kTextureCoordShift & kCountMask); }

    void setPositions(bool on) { setBit(kPositions, on); }
    void setNormals(bool on) { setBit(kNormals, on); }
    void setColors(bool on) { setBit(kColors, on); }
    // Counts are clamped to 0..15, the width of their fields, so that a count never spills into
    // the neighbouring field.
    void setWeightCount(int n) { setCount(kWeightShift, n); }
    void setBlendIndexCount(int n) { setCount(kBlendIndexShift, n); }
    void setTextureCoordSetCount(int n) { setCount(kTextureCoordShift, n); }
    // One more texture-coordinate set (up to 15); answers the new set's number, or -1 when full.
    int addTextureCoordSet() {
        int n = getTextureCoordSetCount();
        if (n >= static_cast<int>(kCountMask)) return -1;
        setTextureCoordSetCount(n + 1);
        return n;
    }

    friend bool operator==(zuVertexFormat a, zuVertexFormat b) { return a.word == b.word; }
    friend bool operator!=(zuVertexFormat a, zuVertexFormat b) { return a.word != b.word; }

private:
    void setBit(unsigned bit, bool on) { word = on ? (word | bit) : (word & ~bit); }
    void setCount(unsigned shift, int n) {
        unsigned v = n < 0 ? 0u : (n > static_cast<int>(kCountMask) ? kCountMask : static_cast<unsigned>(n));
        word = (word & ~(kCountMask << shift)) | v << shift;
    }
};
static_assert(sizeof(zuVertexFormat) == sizeof(unsigned));

ZU_SCALAR_TRAITS(zuVertexFormat, UInt)
