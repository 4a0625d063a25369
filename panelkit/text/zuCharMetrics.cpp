/*
 * Describes the metrics record and its list to the reflection system, so that lists can be handled
 * field by field. The list's data field names the record description as its element type, and that
 * description is built once, on first request.
 */
#include "panelkit/text/zuCharMetrics.h"

namespace Tovi {
namespace Gui {

namespace {
zuMetaObject* compoundMeta() { return zuMetaField::metaForKind(zuFieldKind::Compound); }

void declareData(zuMetaObject* m) {
    // Covers the list's storage header; the element set next tells how to read the records it
    // refers to.
    zuMetaField* f = zuMetaField::create(zuFieldKind::DataArray, "_data", zuDataList::dataOffset(),
                                         sizeof(zuDataListStorage));
    f->setElement(zuCharMetricsMetaField::get(), 0);
    zuAppendField(m, f, zuFieldOptions());
}
} // namespace

// Offsets come from the struct itself, so they follow its padding: charNumber takes bytes 0 and 1,
// step starts at 4. A member added to the struct needs a line here as well.
zuCharMetricsMetaField::zuCharMetricsMetaField() {
    describeAs(zuFieldKind::Compound, "element", 0, sizeof(zuCharMetrics));
    auto sub = [this](zuFieldKind kind, const char* name, size_t offset, size_t size) {
        appendSubField(zuMetaField::create(kind, name, offset, size));
    };
    sub(zuFieldKind::UShort, "charNumber", offsetof(zuCharMetrics, charNumber), sizeof(unsigned short));
    sub(zuFieldKind::Float, "step", offsetof(zuCharMetrics, step), sizeof(float));
    sub(zuFieldKind::Vec2f, "offset", offsetof(zuCharMetrics, offset), sizeof(zuVec2f));
    sub(zuFieldKind::Vec2f, "size", offsetof(zuCharMetrics, size), sizeof(zuVec2f));
    sub(zuFieldKind::Vec2f, "texCoordMin", offsetof(zuCharMetrics, texCoordMin), sizeof(zuVec2f));
    sub(zuFieldKind::Vec2f, "texCoordMax", offsetof(zuCharMetrics, texCoordMax), sizeof(zuVec2f));
}

zuCharMetricsMetaField* zuCharMetricsMetaField::get() {
    // Initialised once even with several threads, and never deleted, so the pointer stays valid
    // until the process ends.
    static zuCharMetricsMetaField* f = new zuCharMetricsMetaField();
    return f;
}

zuMetaObject* zuCharMetricsMetaField::getClassMeta() {
    // Marked abstract, with a factory that yields null: instances come from get() alone.
    static zuMetaObject* m = zuMetaObject::create(
        "zuCharMetricsMetaField", &compoundMeta, sizeof(zuCharMetricsMetaField),
        [](void*) -> zuObject* { return nullptr; }, nullptr, [](zuMetaObject* meta) { meta->setAbstract(); });
    return m;
}

zuMetaObject* zuCharMetricsMetaField::getMeta() const { return getClassMeta(); }

ZU_IMPLEMENT_CLASS_AS_(zuCharMetricsList, "zuCharMetricsList", &declareData, ZU_NO_FIELDS)

} // namespace Gui
} // namespace Tovi
