/*
 * Moves typed values between callers and registry keys, choosing the conversion by the value's
 * type. Plain values, texts, lists, enumerations and flag sets go straight to the registry after a
 * null check. Vectors, matrices and volumes travel as text: a writer formats them in the type's
 * compact form, and a reader scans the text with its spaced form. Defaults are formatted in the
 * compact form too, so the two forms of a type must stay compatible, or stored values and defaults
 * stop reading back. No state is kept between calls.
 */
#include "toolchest/convert/zuRegistryValue.h"

#include "foundation/core/zuDataList.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"
#include "toolchest/convert/zuStringConversion.h"

#include <string>

namespace Tovi {
namespace Utils {

namespace {

// Reads the key's text (the default text when it is missing, as the registry hands it back) and
// scans it; `value` changes only when every component was read.
template <class V>
bool readValue(zuRegistry* registry, int section, const char* key, V& value, const zuStringRef& defText,
               const char* spaced, bool flag) {
    if (!registry) return false;
    std::string text;
    // When the registry answers false, the read ends before the default text is scanned, so the
    // default never reaches value here; it only serves as the text handed to the registry. A
    // caller who wants the default on a missing key must put it in value before the call.
    if (!registry->getValue(section, key, text, defText.c_str(), flag)) return false;
    // With value at (5,5,5) and a key holding <0,1>, the third component cannot be read, so the
    // answer is false and value is still (5,5,5).
    return zuConvertString(text.c_str(), value, spaced);
}

// A missing key reads the default text (the default object's values, or the unit shape) like any
// other: the volume then holds the default and the answer is true.
template <class V>
bool readVolume(zuRegistry* registry, int section, const char* key, zuSmartPointer<V>& value, const V* def,
                const char* compact, const char* fallback, const char* spaced, bool flag) {
    // The volume is filled in place and no object is created here, so an empty smart pointer is
    // refused.
    if (!registry || !value) return false;
    // The default is turned into text before the volume is written, so def may be the very object
    // that value holds.
    zuStringRef defText = def ? zuConvertToString(def, compact) : zuStringRef(fallback);
    std::string text;
    // The answer is not tested, unlike in readValue, so the default text goes on to the scan as
    // well. A true result therefore means that some text converted, not that the key exists.
    registry->getValue(section, key, text, defText.c_str(), flag);
    // Only the object is changed, not the pointer, so every other holder of the same object sees
    // the new values.
    return zuConvertString(text.c_str(), value.get(), spaced);
}

// For volumes V is itself a pointer type, and only the registry is tested here, so those callers
// must rule out a null value first.
template <class V>
bool writeValue(zuRegistry* registry, int section, const char* key, const V& value, const char* compact) {
    if (!registry) return false;
    zuStringRef text = zuConvertToString(value, compact);
    return registry->setValue(section, key, text.text());
}

} // namespace

// Without a registry the answer is false and value is left untouched: def is stored only by the
// registry itself, so value should be initialised before the call.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, int& value, int def, bool flag) {
    return registry && registry->getValue(section, key, value, def, flag);
}
// The type of value selects the overload, because a non-const reference binds only to its own
// type. A def written as 45 still lands here and converts to float.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, float& value, float def,
                        bool flag) {
    return registry && registry->getValue(section, key, value, def, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, bool& value, bool def,
                        bool flag) {
    return registry && registry->getValue(section, key, value, def, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuStringRef& value,
                        const char* def, bool flag) {
    return registry && registry->getValue(section, key, value, def, flag);
}
// The smart pointer is passed on without a null test, unlike in the volume readers, so what
// happens to an empty one is up to the registry.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                        zuSmartPointer<zuStringObj>& value, const char* def, bool flag) {
    return registry && registry->getValue(section, key, value, def, flag);
}

// The default is formatted on each call, even when the key exists, since the text is built before
// readValue runs.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec2f& value,
                        const zuVec2f& def, bool flag) {
    return readValue(registry, section, key, value, zuConvertToString(def, kVec2fCompactForm),
                     kVec2fSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec3f& value,
                        const zuVec3f& def, bool flag) {
    return readValue(registry, section, key, value, zuConvertToString(def, kVec3fCompactForm),
                     kVec3fSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec4f& value,
                        const zuVec4f& def, bool flag) {
    return readValue(registry, section, key, value, zuConvertToString(def, kVec4fCompactForm),
                     kVec4fSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuMatrix44f& value,
                        const zuMatrix44f& def, bool flag) {
    return readValue(registry, section, key, value, zuConvertToString(def, kMatrix44fCompactForm),
                     kMatrix44fSpacedForm, flag);
}

// A null def selects the fallback text, so a missing key still fills the box and answers true,
// provided that text converts.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuSmartPointer<zuAABox>& value,
                        const zuAABox* def, bool flag) {
    return readVolume(registry, section, key, value, def, kAABoxCompactForm, kAABoxDefaultText,
                      kAABoxSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuSmartPointer<zuSphere>& value,
                        const zuSphere* def, bool flag) {
    return readVolume(registry, section, key, value, def, kSphereCompactForm, kSphereDefaultText,
                      kSphereSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuSmartPointer<zuPlane>& value,
                        const zuPlane* def, bool flag) {
    return readVolume(registry, section, key, value, def, kPlaneCompactForm, kPlaneDefaultText,
                      kPlaneSpacedForm, flag);
}
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuSmartPointer<zuRay>& value,
                        const zuRay* def, bool flag) {
    return readVolume(registry, section, key, value, def, kRayCompactForm, kRayDefaultText, kRaySpacedForm,
                      flag);
}

// There is no default to pass for a list, and a null list answers false before the registry is
// asked.
bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuStringRefList* list,
                        bool flag) {
    return registry && list && registry->getValue(section, key, list, flag);
}

// The enumeration is handed on unchecked; only the registry pointer is tested here.
bool zuGetRegistryEnumValue(zuRegistry* registry, int section, const char* key, zuMetaEnum* enumeration,
                            int& value, int def, bool flag) {
    return registry && registry->getEnumValue(section, key, enumeration, value, def, flag);
}

bool zuGetRegistryFlagsValue(zuRegistry* registry, int section, const char* key, zuMetaEnum* enumeration,
                             unsigned int& value, unsigned int def, bool flag) {
    return registry && registry->getFlagsValue(section, key, enumeration, value, def, flag);
}

bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, int value) {
    return registry && registry->setValue(section, key, value);
}
// A double argument converts equally well to int, float or bool, which makes the call ambiguous,
// so literals need the suffix, as in 0.5f.
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, float value) {
    return registry && registry->setValue(section, key, value);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const char* value) {
    return registry && registry->setValue(section, key, value);
}
// Pointers convert implicitly to bool, so without the const char* overload a text argument would
// end up here and be stored as a flag.
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, bool value) {
    return registry && registry->setValue(section, key, value);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuVec2f& value) {
    return writeValue(registry, section, key, value, kVec2fCompactForm);
}
// A vector (0,1,0) is stored as one text under a single key, in the bracketed style of <0,1,0>,
// not as three keys.
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuVec3f& value) {
    return writeValue(registry, section, key, value, kVec3fCompactForm);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuVec4f& value) {
    return writeValue(registry, section, key, value, kVec4fCompactForm);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuMatrix44f& value) {
    return writeValue(registry, section, key, value, kMatrix44fCompactForm);
}
// The null test must come before writeValue, which would otherwise pass the null pointer to the
// text conversion.
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuAABox* value) {
    return value && writeValue(registry, section, key, value, kAABoxCompactForm);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuSphere* value) {
    return value && writeValue(registry, section, key, value, kSphereCompactForm);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuPlane* value) {
    return value && writeValue(registry, section, key, value, kPlaneCompactForm);
}
bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, const zuRay* value) {
    return value && writeValue(registry, section, key, value, kRayCompactForm);
}
// Enumerations have their own function name because their values are plain ints, which the int
// overload would take without the enumeration.
bool zuSetRegistryEnumValue(zuRegistry* registry, int section, const char* key, zuMetaEnum* enumeration,
                            int value) {
    return registry && registry->setEnumValue(section, key, enumeration, value);
}

} // namespace Utils
} // namespace Tovi
