#pragma once
// Where one character of a bitmap font sits in the font's texture and how it is placed on a line.
#include "foundation/core/zuDataList.h"
#include "foundation/math/zuVec.h"
#include "panelkit/panelkitApi.h"

#include <cstddef>

namespace Tovi {
namespace Gui {

// One record per character code, 40 bytes, copied bytewise. Lengths are in pixels, y grows
// downwards; the pen sits on the baseline at the left of the character.
struct zuCharMetrics {
    unsigned short charNumber; // the character code (the key)
    float step;                // how far the pen moves on after the character
    zuVec2f offset;            // the glyph's top-left corner relative to the pen
    zuVec2f size;              // the glyph's width and height
    zuVec2f texCoordMin;       // texture coordinates of the glyph's top-left corner
    zuVec2f texCoordMax;       // and of its bottom-right corner
};
static_assert(sizeof(zuCharMetrics) == 40 && offsetof(zuCharMetrics, step) == 4 &&
                  offsetof(zuCharMetrics, offset) == 8 && offsetof(zuCharMetrics, size) == 16 &&
                  offsetof(zuCharMetrics, texCoordMin) == 24 && offsetof(zuCharMetrics, texCoordMax) == 32,
              "the record's layout is part of the scene-file format");

// The reflected description of one zuCharMetrics, so that metrics lists are written to scene files
// element by element and copied: a compound of charNumber (unsigned short), step (float) and the
// four 2-vectors, 40 bytes.
class ZU_PANELKIT_API zuCharMetricsMetaField : public zuMetaField {
public:
    // The one description (made on first request, kept for the process).
    static zuCharMetricsMetaField* get();
    static zuMetaObject* getClassMeta();
    zuMetaObject* getMeta() const override;

private:
    zuCharMetricsMetaField();
};

// Metrics records, copied by value. The list itself keeps any order; a bitmap font keeps its own
// list sorted by code.
class ZU_PANELKIT_API zuCharMetricsList : public zuTDataNoOperatorList<zuCharMetrics> {
    ZU_DECLARE_CLASS_(zuCharMetricsList, zuDataList, ZU_NO_FIELDS)
};

} // namespace Gui
} // namespace Tovi
