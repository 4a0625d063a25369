#include "toolchest/convert/zuTextFileResolver.h"

#include "foundation/core/zuFile.h"
#include "foundation/core/zuReport.h"

#include <string>

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuTextFileResolver)

bool zuTextFileResolver::resolveString(zuObject* /*owner*/, zuMetaField* /*field*/) {
    if (_filename.isEmpty()) return false;
    const char* name = _filename.c_str();
    zuSmartPointer<zuFile> file = zuCreateRef<zuFile>();
    if (!file->open(name, "rb")) return false;
    int64_t size = file->getFileSize();
    if (size < 0) {
        zuReportWarning("zuTextFileResolver: \"%s\" could not be read completely.", name);
        return false;
    }
    if (static_cast<uint64_t>(size) > kMaxTextFileSize) {
        zuReportWarning("zuTextFileResolver: \"%s\" is larger than %zu bytes and is not read.", name,
                        kMaxTextFileSize);
        return false;
    }
    std::string text;
    // A file that changed size under us, or a read error, gives no text rather than part of one.
    if (!file->readContent(text) || text.size() != static_cast<size_t>(size)) {
        zuReportWarning("zuTextFileResolver: \"%s\" could not be read completely.", name);
        return false;
    }
    _resolvedString = zuStringRef(std::string_view(text));
    return true;
}

} // namespace Utils
} // namespace Tovi
