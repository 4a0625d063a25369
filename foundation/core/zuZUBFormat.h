// The ".zub" scene file, format version 1.
//
// Every number is little-endian; u8, u32 and u64 are unsigned integers of 1, 4 and 8 bytes.
//
//   File     := Header, then the seven sections below, in this order
//   Header   := magic[8] = 89 5A 55 42 0D 0A 1A 0A ("\x89ZUB\r\n\x1a\n"), u32 version = 1,
//               u32 section count = 7, u64 file size (the whole file, header included)
//   Section  := u32 tag (four ASCII letters, first letter in the lowest byte), u32 reserved = 0,
//               u64 payload length, payload
//
//   "STRG" strings   u32 n, n x (u32 length, length bytes of text, no terminating or embedded zero).
//                    A string is named by its u32 index here; 0xFFFFFFFF is the null string.
//   "CLAS" classes   u32 n, n x (string name, u32 field count, field count x (string name, Type)):
//                    the written fields of each class of the file, in the class's field order.
//                    Type := u8 kind (the number of the zuFieldKind), then for a fixed array u32
//                    count and the element Type, for a data array the element Type, for a compound
//                    u32 n and n x (string name, Type). Types nest at most 8 deep; raw pointers are
//                    never written.
//   "DEPS" external dependencies   u32 n, n x (u8 kind, string name, u32 object count).
//                    Kind 1 is another scene file, named by its file name without a path; the count
//                    is the length of its object table when this file was written. Kind 2 is a
//                    directory with no file of its own (the system directory): its content is part
//                    of this file (see DIRS) and its count is 0.
//   "OTAB" objects   u32 n, n x u32 class index. Objects come in file order, every object after
//                    the objects its counted references hold.
//   "XREF" outside references   u32 n, n x (u8 kind, u32 a, u32 b): kind 1 object b of dependency
//                    a; kind 2 the class named by string a; kind 3 the field named by string b of
//                    the class named by string a; kind 4 the meta enum named by string a. Unused
//                    operands are 0.
//   "DIRS" directories   u32 n, n x (u32 owner, string name, u32 root count, root count x Ref,
//                    u32 entry count, entry count x Ref). Owner 0, first and only once, is this
//                    file's own directory; owner k is dependency k-1, which must be of kind 2.
//   "DATA" object data   for each object of OTAB in order: u64 length, then its fields in the
//                    order of its class record, each encoded as its Type says.
//
// Values:  bool, char 1 byte (a bool is 0 or 1) | short, unsigned short 2 | int, unsigned int,
//   float, enum 4 | long (signed 64-bit), unsigned long, double 8 | string: u32 string index |
//   object reference, Ref: u32, 0 for none, 1..N object r-1 of OTAB, N+1..N+M outside reference
//   r-N-1 of XREF | vec2f, vec3f, vec4f, matrix44f: 2, 3, 4, 16 f32 (matrices in storage order);
//   the d forms the same in f64 | fixed array: its elements | data array (the storage of a list):
//   u32 count, then the elements, which for plain kinds are one block of bytes as they lie in
//   memory | compound: its sub-fields in order.
//
// A counted reference always names an object earlier in OTAB, which the writer's ordering gives
// for every graph without reference cycles; a reader drops any other, so no file can make cycles
// (that would never be released) out of counted references.
//
// Shared by the scene-file writer (zuZUBWriter.cpp) and reader (zuZUBReader.cpp).
#pragma once
#include "foundation/core/zuMetaField.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the scene file layout is written as it lies in memory");

namespace zuZUB {

constexpr uint8_t kMagic[8] = {0x89, 'Z', 'U', 'B', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kSectionCount = 7;
constexpr uint64_t kHeaderSize = 24;
constexpr uint64_t kSectionHeaderSize = 16;
constexpr uint32_t kNullString = 0xFFFFFFFFu;
constexpr int kMaxTypeDepth = 8;
constexpr int kMaxDependencyDepth = 16;
// Distinct dependency files one read loads, its own dependencies' dependencies included.
constexpr size_t kMaxDependencyFiles = 256;
constexpr uint64_t kVariable = UINT64_MAX;

constexpr uint32_t tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kSectionTags[kSectionCount] = {tag("STRG"), tag("CLAS"), tag("DEPS"), tag("OTAB"),
                                                  tag("XREF"), tag("DIRS"), tag("DATA")};
const char* const kSectionNames[kSectionCount] = {"STRG", "CLAS", "DEPS", "OTAB", "XREF", "DIRS", "DATA"};
enum Section { kStrings, kClasses, kDeps, kObjects, kXrefs, kDirs, kData };

enum DepKind : uint8_t { kFileDependency = 1, kEmbeddedDependency = 2 };
enum XrefKind : uint8_t { kXrefObject = 1, kXrefClass = 2, kXrefField = 3, kXrefEnum = 4 };

// The kind numbers are part of the file format.
static_assert(uint8_t(zuFieldKind::Bool) == 0 && uint8_t(zuFieldKind::String) == 10 &&
              uint8_t(zuFieldKind::ObjectRef) == 12 && uint8_t(zuFieldKind::RawPointer) == 13 &&
              uint8_t(zuFieldKind::Matrix44d) == 21 && uint8_t(zuFieldKind::Compound) == 24);
constexpr uint8_t kKindCount = uint8_t(zuFieldKind::Compound) + 1;

// Bytes of a value of a plain kind in the file, 0 for the other kinds.
inline uint32_t plainSize(zuFieldKind k) {
    switch (k) {
    case zuFieldKind::Bool:
    case zuFieldKind::Char:
        return 1;
    case zuFieldKind::Short:
    case zuFieldKind::UShort:
        return 2;
    case zuFieldKind::Int:
    case zuFieldKind::UInt:
    case zuFieldKind::Float:
    case zuFieldKind::Enum:
        return 4;
    case zuFieldKind::Long:
    case zuFieldKind::ULong:
    case zuFieldKind::Double:
    case zuFieldKind::Vec2f:
        return 8;
    case zuFieldKind::Vec3f:
        return 12;
    case zuFieldKind::Vec4f:
    case zuFieldKind::Vec2d:
        return 16;
    case zuFieldKind::Vec3d:
        return 24;
    case zuFieldKind::Vec4d:
        return 32;
    case zuFieldKind::Matrix44f:
        return 64;
    case zuFieldKind::Matrix44d:
        return 128;
    default:
        return 0;
    }
}

// A value of a plain kind: fixed sizes compile to plain moves where a variable memcpy would start
// a slow string copy for every field of every object.
inline void copyPlain(void* d, const void* s, uint32_t n) {
    switch (n) {
    case 1:
        std::memcpy(d, s, 1);
        return;
    case 2:
        std::memcpy(d, s, 2);
        return;
    case 4:
        std::memcpy(d, s, 4);
        return;
    case 8:
        std::memcpy(d, s, 8);
        return;
    case 12:
        std::memcpy(d, s, 12);
        return;
    case 16:
        std::memcpy(d, s, 16);
        return;
    default:
        std::memcpy(d, s, n);
        return;
    }
}

inline uint32_t rd32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t rd64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

} // namespace zuZUB
