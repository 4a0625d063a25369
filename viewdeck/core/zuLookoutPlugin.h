#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

class zuLookoutCore;

// The root class of viewer plug-ins. A plug-in library registers classes derived from it; the core
// creates one instance of each (zuLookoutCore::registerAllPlugins) and tells it when it joins and
// leaves, which is when a plug-in adds and removes its managers, renderers and receivers.
#define ZU_FIELDS_zuLookoutPlugin(F)

class ZU_VIEWDECK_API zuLookoutPlugin : public zuObject {
    ZU_DECLARE_CLASS(zuLookoutPlugin, zuObject)
public:
    virtual void pluginRegistered(zuLookoutCore* core) = 0;
    virtual void pluginUnregistered(zuLookoutCore* core) = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_VIEWDECK_API, zuLookoutPluginList, zuLookoutPlugin)

} // namespace Lookout
} // namespace Tovi
