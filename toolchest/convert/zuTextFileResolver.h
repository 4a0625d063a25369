#pragma once
// Resolves to the contents of a text file, so that a setting can keep a long text (a shader, a
// script) in a file of its own:
//
//   [outlineShader]
//   zuClassName = zuTextFileResolver
//   filename = shaders/outline.glsl
//
// The file name comes from a settings file, so the read is bounded: files larger than
// kMaxTextFileSize are refused, and a short read fails rather than giving part of a file.
#include "toolchest/convert/zuStringRefResolver.h"

#include <cstddef>

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuTextFileResolver(F) F(zuStringRef, _filename, nullptr, )

class ZU_TOOLCHEST_API zuTextFileResolver : public zuStringRefResolver {
    ZU_DECLARE_CLASS(zuTextFileResolver, zuStringRefResolver)
public:
    static constexpr size_t kMaxTextFileSize = 16u << 20;

    const char* getFilename() const { return _filename.c_str(); }
    void setFilename(const char* name) { _filename = zuStringRef(name); }

    // Reads the whole file into the resolved string. False for an empty name, a file that cannot
    // be opened, one above the cap or one that could not be read completely (all but the first
    // reported).
    bool resolveString(zuObject* owner, zuMetaField* field) override;
};

} // namespace Utils
} // namespace Tovi
