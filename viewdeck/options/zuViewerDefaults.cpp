#include "viewdeck/options/zuViewerDefaults.h"

#include "foundation/core/zuRegistry.h"
#include "toolchest/convert/zuRegistryValue.h"

namespace Tovi {
namespace Lookout {

namespace {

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

template <class T>
void readSetting(zuRegistry* registry, int section, const zuViewerSettingInfo& s, zuViewerSettings& into) {
    T& value = *static_cast<T*>(s.address(into));
    const T& builtIn = *static_cast<const T*>(s.address(zuViewerSettings::getBuiltIn()));
    Utils::zuGetRegistryValue(registry, section, s.key, value, builtIn);
}

} // namespace

const zuViewerSettings& zuViewerSettings::getBuiltIn() {
    static const zuViewerSettings builtIn;
    return builtIn;
}

const zuViewerSettingInfo* zuGetViewerSettingTable() { return kSettings; }
int zuGetViewerSettingCount() { return static_cast<int>(sizeof kSettings / sizeof kSettings[0]); }

zuViewerDefaults::zuViewerDefaults() { loadFromRegistry(); }

zuViewerDefaults& zuViewerDefaults::operator=(const zuViewerDefaults& other) {
    static_cast<zuViewerSettings&>(*this) = other;
    extraCommandLine = other.extraCommandLine;
    return *this;
}

void zuViewerDefaults::loadFromRegistry() {
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("LOOKOUT");
    if (section < 0) section = registry->findSection("Viewer");
    if (section < 0) return;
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

zuViewerDefaults* zuViewerDefaults::getInstance() {
    if (!sharedInstance) sharedInstance = new zuViewerDefaults();
    ++sharedInstance->_holdCount;
    return sharedInstance;
}

void zuViewerDefaults::releaseInstance() {
    if (!sharedInstance) return;
    if (--sharedInstance->_holdCount <= 0) {
        delete sharedInstance;
        sharedInstance = nullptr;
    }
}

bool zuViewerDefaults::hasInstance() { return sharedInstance != nullptr; }

int zuViewerDefaults::getInstanceHoldCount() { return sharedInstance ? sharedInstance->_holdCount : 0; }

void zuViewerDefaults::getBackgroundColor(zuVec4f& out) {
    out = getInstance()->clearColor;
    releaseInstance();
}

} // namespace Lookout
} // namespace Tovi
