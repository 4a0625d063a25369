#pragma once
#include "toolchest/datapump/zuDataPumpInterface.h"

namespace Tovi {
namespace Utils {

// Makes one field of one object follow an interface over time. The destination is kept as the
// object, the field's descriptor and the names of the declaring class and the field; files carry
// the names only, and reading restores the descriptor from them.
#define ZU_FIELDS_zuDataPump(F)                                                                              \
    F(zuSmartPointer<zuObject>, _destObj, nullptr, )                                                         \
    F(zuSmartPointer<zuMetaField>, _destMeta, nullptr, .noWrite())                                           \
    F(zuStringRef, _destMetaClassName, nullptr, )                                                            \
    F(zuStringRef, _destMetaFieldName, nullptr, )                                                            \
    F(zuSmartPointer<zuDataPumpInterface>, _dpi, nullptr, )

class ZU_TOOLCHEST_API zuDataPump : public zuObject {
    ZU_DECLARE_CLASS(zuDataPump, zuObject)
public:
    // Drives the field of that name of obj's class. False, with the pump left without a field, when
    // obj is null or its class has no such field.
    bool setDestByFieldName(zuObject* obj, const char* fieldName);
    // Drives `field` of obj (the names are taken from the descriptor).
    void setDestByMeta(zuObject* obj, zuMetaField* field);
    void setDataPumpInterface(zuDataPumpInterface* dpi) { _dpi = dpi; }
    zuDataPumpInterface* getDataPumpInterface() const { return _dpi; }
    zuObject* getDestObj() const { return _destObj; }
    zuMetaField* getDestMeta() const { return _destMeta; }
    const char* getDestMetaClassName() const { return _destMetaClassName.c_str(); }
    const char* getDestMetaFieldName() const { return _destMetaFieldName.c_str(); }

    // Updates the interface to `time`, writes its value into the destination field and runs the
    // field's invariance function. An interface that cannot compute a value then (no source, no
    // keys) hands on the value it holds. False, with the field untouched, unless the object, the
    // field and the interface are set and the field is one of the object's class and of the value's
    // kind (and, for references, of a class the value fits). Allocates nothing.
    bool update(int64_t time);

    // Whether the interface's value may be written into the destination field.
    bool canWrite() const;

    // The memory an update touches (the pump itself, its interface and what that reads, the
    // destination field), at most kMaxHotData addresses; answers how many. For drivers that
    // prefetch them before the next update: they are never read.
    static constexpr int kMaxHotData = zuDataPumpInterface::kMaxHotData + 3;
    int getHotData(const void** out) const;

    void preWrite() override {}
    // Restores the destination descriptor from the stored names; an unknown class leaves it as read.
    void postFileRead() override;

private:
    // The value descriptor, destination descriptor and destination class that the last full check
    // found fitting: an update with the same three (the usual case, every frame) skips the check.
    const zuMetaField* _fitValue = nullptr;
    const zuMetaField* _fitDest = nullptr;
    const zuMetaObject* _fitClass = nullptr;
};

} // namespace Utils
} // namespace Tovi
