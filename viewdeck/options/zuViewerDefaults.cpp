/*
 * Keeps the one shared set of viewer defaults, along with the table that describes each setting.
 * The first getInstance() creates the object, whose constructor fills it from the registry, and
 * the last matching releaseInstance() deletes it. Registry loading and the command line both go
 * through the table and the same range check, so a value refused in one place is refused in the
 * other. A refused value is reported and the former one stays.
 */
#include "viewdeck/options/zuViewerDefaults.h"

#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "toolchest/convert/zuRegistryValue.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Tovi {
namespace Lookout {

namespace {

// Left without a body on purpose: a setting of a type with no specialization below does not build,
// instead of getting a wrong kind.
template <class T> constexpr zuViewerSettingKind kindOf();
template <> constexpr zuViewerSettingKind kindOf<bool>() { return zuViewerSettingKind::Bool; }
template <> constexpr zuViewerSettingKind kindOf<int>() { return zuViewerSettingKind::Int; }
template <> constexpr zuViewerSettingKind kindOf<float>() { return zuViewerSettingKind::Float; }
template <> constexpr zuViewerSettingKind kindOf<zuVec3f>() { return zuViewerSettingKind::Vec3f; }
template <> constexpr zuViewerSettingKind kindOf<zuVec4f>() { return zuViewerSettingKind::Vec4f; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const zuViewerSettingInfo kSettings[] = {
#define ZU_LOOKOUT_SETTING_INFO_(type, key, def, option, help)                                               \
    {kindOf<type>(), #key, option, help, offsetof(zuViewerSettings, key)},
    ZU_LOOKOUT_SETTINGS(ZU_LOOKOUT_SETTING_INFO_)
#undef ZU_LOOKOUT_SETTING_INFO_
};
#pragma GCC diagnostic pop

zuViewerDefaults* sharedInstance = nullptr;

// T must be the type that the setting's kind stands for. The value is read into a copy, so one
// that is out of range never reaches the settings.
template <class T>
void readSetting(zuRegistry* registry, int section, const zuViewerSettingInfo& s, zuViewerSettings& into) {
    T& value = *static_cast<T*>(s.address(into));
    const T& builtIn = *static_cast<const T*>(s.address(zuViewerSettings::getBuiltIn()));
    T read = value;
    Utils::zuGetRegistryValue(registry, section, s.key, read, builtIn);
    if (zuCheckViewerSetting(s, &read, &value)) value = read;
}

// The settings that feed arithmetic, and the values they may take. A count beyond these would
// overflow the sums and conversions made from it (a rate of 1e-12 frames per second is a period
// no clock can hold). Window sizes are the window's to check.
struct Limit {
    // Must equal the member name in the settings table; a key that matches no row there is never
    // looked up.
    const char* key;
    // Both ends are allowed values.
    double lo, hi;
    bool orZero; // 0 also stands for "none" (no limit, no samples)
};
constexpr Limit kLimits[] = {
    {"colorBits", -1, 96, false},           {"alphaBits", -1, 32, false},
    {"depthBits", -1, 32, false},           {"stencilBits", -1, 32, false},
    {"swapInterval", -1, 16, false},        {"multiSampleType", 0, 64, false},
    {"refreshRate", 0, 1000, false},        {"maxFrameRate", 0.001, 100000, true},
    {"benchmarkSkipFrames", 0, 1e8, false}, {"benchmarkFrames", 0, 1e8, false},
};

// For Int and Float settings only, since any other kind would be read as a float. Returning a
// string lets one warning hold two results at once.
std::string numberText(const zuViewerSettingInfo& s, const void* value) {
    char text[64];
    if (s.kind == zuViewerSettingKind::Int)
        std::snprintf(text, sizeof text, "%d", *static_cast<const int*>(value));
    else
        std::snprintf(text, sizeof text, "%g", double(*static_cast<const float*>(value)));
    return text;
}

} // namespace

// Built on first use and constant afterwards, so references to it stay good while the program
// runs.
const zuViewerSettings& zuViewerSettings::getBuiltIn() {
    static const zuViewerSettings builtIn;
    return builtIn;
}

// `kept` only supplies the value named in the warning; the caller must leave that value in place.
// Settings of other kinds, or without a row in kLimits, are accepted as they are.
bool zuCheckViewerSetting(const zuViewerSettingInfo& s, const void* value, const void* kept) {
    if (s.kind != zuViewerSettingKind::Int && s.kind != zuViewerSettingKind::Float) return true;
    for (const Limit& l : kLimits) {
        if (std::strcmp(l.key, s.key) != 0) continue;
        const double v = s.kind == zuViewerSettingKind::Int ? *static_cast<const int*>(value)
                                                            : *static_cast<const float*>(value);
        // For maxFrameRate, 0 passes through `orZero` although it lies below 0.001, while 0.0005
        // is refused. NaN fails every comparison and is refused too.
        if ((v >= l.lo && v <= l.hi) || (l.orZero && v == 0)) return true;
        char range[96];
        std::snprintf(range, sizeof range, "%s%g to %g", l.orZero ? "0, or " : "", l.lo, l.hi);
        zuReportWarning("The setting %s = %s is out of range (%s); %s is used instead.", s.key,
                        numberText(s, value).c_str(), range, numberText(s, kept).c_str());
        return false;
    }
    return true;
}

const zuViewerSettingInfo* zuGetViewerSettingTable() { return kSettings; }
int zuGetViewerSettingCount() { return static_cast<int>(sizeof kSettings / sizeof kSettings[0]); }

zuViewerDefaults::zuViewerDefaults() { loadFromRegistry(); }

zuViewerDefaults& zuViewerDefaults::operator=(const zuViewerDefaults& other) {
    // Copies the settings and the extra text but not _holdCount, which counts the holders of this
    // very object; overwriting it would delete the instance too early or too late.
    static_cast<zuViewerSettings&>(*this) = other;
    extraCommandLine = other.extraCommandLine;
    return *this;
}

void zuViewerDefaults::loadFromRegistry() {
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("LOOKOUT");
    // The second section is a fallback for a missing first one; the two are never merged. With
    // neither, the values from construction stay.
    if (section < 0) section = registry->findSection("Viewer");
    if (section < 0) return;
    // Only stored here; zuCommandLine parses it when it starts.
    Utils::zuGetRegistryValue(registry, section, "extraCommandLine", extraCommandLine, "");
    for (int i = 0; i < zuGetViewerSettingCount(); ++i) {
        const zuViewerSettingInfo& s = kSettings[i];
        switch (s.kind) {
        case zuViewerSettingKind::Bool:
            readSetting<bool>(registry, section, s, *this);
            break;
        case zuViewerSettingKind::Int:
            readSetting<int>(registry, section, s, *this);
            break;
        case zuViewerSettingKind::Float:
            readSetting<float>(registry, section, s, *this);
            break;
        case zuViewerSettingKind::Vec3f:
            readSetting<zuVec3f>(registry, section, s, *this);
            break;
        case zuViewerSettingKind::Vec4f:
            readSetting<zuVec4f>(registry, section, s, *this);
            break;
        }
    }
}

// Each call adds a hold that the caller must give back with releaseInstance().
zuViewerDefaults* zuViewerDefaults::getInstance() {
    if (!sharedInstance) sharedInstance = new zuViewerDefaults();
    ++sharedInstance->_holdCount;
    return sharedInstance;
}

void zuViewerDefaults::releaseInstance() {
    if (!sharedInstance) return;
    // The pointer is cleared after the delete, so a later getInstance() builds a new object and
    // reads the registry again.
    if (--sharedInstance->_holdCount <= 0) {
        delete sharedInstance;
        sharedInstance = nullptr;
    }
}

bool zuViewerDefaults::hasInstance() { return sharedInstance != nullptr; }

// Like hasInstance(), it neither creates the instance nor takes a hold.
int zuViewerDefaults::getInstanceHoldCount() { return sharedInstance ? sharedInstance->_holdCount : 0; }

void zuViewerDefaults::getBackgroundColor(zuVec4f& out) {
    // The colour is copied before the hold is given back, because with no other holder the
    // instance exists only between these two calls.
    out = getInstance()->clearColor;
    releaseInstance();
}

} // namespace Lookout
} // namespace Tovi
