#pragma once
// The viewer's settings and their process-wide current values.
//
// Every setting is declared once in ZU_LOOKOUT_SETTINGS, in its fixed order: the order in which the
// settings section is read, options are matched and the usage text lists them. Each row is
// (type, key, built-in default, option, help). The key is also the member's name and the settings
// file key.
#include "foundation/core/zuStringRef.h"
#include "foundation/math/zuVec.h"
#include "viewdeck/viewdeckApi.h"

#include <cstddef>

// clang-format off
#define ZU_LOOKOUT_SETTINGS(X)                                                                              \
    X(bool, reportStatsOnHide, true, "--report-stats-on-hide",                                             \
      "report statsitics through detail report when ui hiddden")                                           \
    X(bool, showBBox, false, "--show-bbox", "show bounding box on selected object")                         \
    X(bool, showNormals, false, "--show-normals", "show normals on selected object")                        \
    X(bool, showTriangles, true, "--show-triangles", "show triangle primitives on selected object")         \
    X(bool, showSelection, true, "--show-selection", "show selection of selected object")                   \
    X(zuVec4f, normalsColor, (zuVec4f(0, 1, 0, 1)), "--normals-color", "sets the normals color")            \
    X(zuVec4f, invalidStoredNormalsColor, (zuVec4f(1, 0.5f, 0, 1)), "--invalid-stored-normals-color",       \
      "sets the non-normalized stored normals color")                                                      \
    X(zuVec4f, scaledNormalsColor, (zuVec4f(1, 0, 0, 1)), "--scaled-normals-color",                         \
      "sets the scaled normals color")                                                                     \
    X(float, invalidNormalsPrecision, 0.001f, "--invalid-normals-precision",                                \
      "sets the precision on the normals norm")                                                            \
    X(bool, autoSelectCamera, true, "--auto-select-camera", "select the first camera if any in the scene")  \
    X(float, horizontalFieldOfView, 45.0f, "--hfov", "sets the horizontal field of view")                   \
    X(bool, autoPlanes, true, "--auto-planes", "find automatically near and far clipping planes")           \
    X(float, defaultNearPlane, 0.1f, "--near-plane", "sets the default near clipping plane")                \
    X(float, defaultFarPlane, 1000.0f, "--far-plane", "sets the default far clipping plane")                \
    X(zuVec3f, upVector, (zuVec3f(0, 0, 0)), "--up-vector",                                                 \
      "sets the default up vector (<0,0,0> means use scene up vector)")                                    \
    X(bool, autoSceneLights, true, "--auto-scene-lights", "sets automatic usage of scene lights")           \
    X(bool, autoHeadLight, false, "--auto-head-light", "sets automatic usage of head light")                \
    X(bool, useSceneLights, false, "--use-scene-lights", "use scene lights (if not automatic)")             \
    X(bool, useHeadLight, false, "--use-head-light", "enable head light (if not automatic)")                \
    X(bool, useHeadLightSpecular, false, "--use-head-light-specular", "use specular head light")            \
    X(zuVec4f, headLightDiffuse, (zuVec4f(1, 1, 1, 1)), "--head-light-diffuse",                             \
      "sets the diffuse color for the head light")                                                         \
    X(zuVec4f, headLightSpecular, (zuVec4f(1, 1, 1, 1)), "--head-light-specular",                           \
      "sets the specular color for the head light")                                                        \
    X(zuVec4f, headLightAmbient, (zuVec4f(0, 0, 0, 0)), "--head-light-ambient",                             \
      "sets the ambient color for the head light")                                                         \
    X(zuVec4f, clearColor, (zuVec4f(0.2f, 0.2f, 0.2f, 1)), "--clear-color", "sets the clear color")         \
    X(bool, wireframeMode, false, "--wireframe-mode", "sets wireframe mode")                                \
    X(bool, forceWireframe, false, "--force-wireframe", "force wireframe on all geometries")                \
    X(bool, backFaceCullingMode, false, "--backface-culling-mode", "sets back-face culling mode")            \
    X(bool, forceBackFaceCulling, false, "--force-backface-culling", "force back-face culling on all geometries") \
    X(bool, alphaTest, false, "--alpha-test", "sets alpha test state")                                      \
    X(bool, forceAlphaTest, false, "--force-alpha-test", "force alpha test on all geometries")              \
    X(float, alphaTestReference, 0.1f, "--alpha-test-reference", "sets alpha test reference value")         \
    X(float, maxFrameRate, 0.0f, "--maximum-frame-rate", "sets the maximum frame rate (0 means no maximum)") \
    X(bool, sortTransparent, false, "--sort-transparent", "set transparency sort on or off")                \
    X(bool, optimizeTextures, true, "--optimize-textures", "share textures at load time")                   \
    X(bool, fullScreen, false, "--fullscreen", "switch to fullscreen mode")                                 \
    X(int, width, 640, "--width", "viewer window width")                                                    \
    X(int, height, 448, "--height", "viewer window height")                                                 \
    X(float, refreshRate, 60.0f, "--refresh-rate", "Set the Refresh Rate of the VC")                        \
    X(bool, doubleBuffer, true, "--double-buffer", "sets the double buffer visual.(false means single buffer)") \
    X(int, swapInterval, 0, "--swap-interval", "sets the swap interval (0 means no vsync)")                 \
    X(int, colorBits, -1, "--color-bits", "sets color buffer bits (-1 means default)")                      \
    X(int, alphaBits, -1, "--alpha-bits", "sets alpha buffer bits (-1 means default)")                      \
    X(int, depthBits, -1, "--depth-bits", "sets depth buffer bits (-1 means default)")                      \
    X(int, stencilBits, -1, "--stencil-bits", "sets stencil buffer bits (-1 means default)")                \
    X(int, multiSampleType, 0, "--multiSampleType", "set multiSampleType (0 means no multisampling)")       \
    X(bool, reportVideoFormat, true, "--report-video-format", "if set, reports requested and actual video format") \
    X(bool, showLogo, true, "--show-logo", "shows Orrery logo")                                             \
    X(bool, showUI, true, "--show-ui", "sets initial GUI visibility")                                       \
    X(bool, enableMayaControls, false, "--enable-maya-controls", "enables or disable maya controls")        \
    X(bool, benchmark, false, "--benchmark", "enables or disable the benchmark mode")                       \
    X(int, benchmarkSkipFrames, 5, "--benchmark-skip-frames", "sets the number of frames to skip before benchmarking") \
    X(int, benchmarkFrames, 30, "--benchmark-frames", "sets the number of frames to benchmark")             \
    X(bool, columnStatistics, false, "--column-statistics",                                                 \
      "Output statistics to console in comma-separated column form")                                       \
    X(bool, oneButtonCycleOperationMode, true, "--one-button-cycle-operation-mode",                         \
      "If enabled, upper left trigger cycles through operation modes rather than default of upper left "   \
      "trigger for rotate mode and upper right trigger for fly mode.")                                     \
    X(float, outerFrustCullScale, 1.1f, "--outerFrustCullScale",                                            \
      "This scale will give a bigger comfort zone for frustum culling")                                    \
    X(int, videoType, 0, "--videoType", "set output TV type.")
// clang-format on

namespace Tovi {
namespace Lookout {

// The value of every setting, as members named after their keys; a new record holds the built-in
// defaults.
struct ZU_VIEWDECK_API zuViewerSettings {
#define ZU_LOOKOUT_SETTING_MEMBER_(type, key, def, option, help) type key = def;
    ZU_LOOKOUT_SETTINGS(ZU_LOOKOUT_SETTING_MEMBER_)
#undef ZU_LOOKOUT_SETTING_MEMBER_

    // The built-in defaults (never changed).
    static const zuViewerSettings& getBuiltIn();
};

// How one setting is read, matched and listed; the table drives every generic walk over the
// settings.
enum class zuViewerSettingKind { Bool, Int, Float, Vec3f, Vec4f };

struct zuViewerSettingInfo {
    zuViewerSettingKind kind;
    const char* key;
    const char* option;
    const char* help;
    size_t offset; // of the member in zuViewerSettings

    void* address(zuViewerSettings& s) const { return reinterpret_cast<char*>(&s) + offset; }
    const void* address(const zuViewerSettings& s) const {
        return reinterpret_cast<const char*>(&s) + offset;
    }
};

// The settings in their fixed order.
ZU_VIEWDECK_API const zuViewerSettingInfo* zuGetViewerSettingTable();
ZU_VIEWDECK_API int zuGetViewerSettingCount();

// Whether `value` (of the setting's kind) may be used for the setting. The numbers that feed
// arithmetic (buffer bits, swap interval, sample count, refresh and frame rates, frame counts) have
// a range; outside it, and for a number that is none (NaN), this reports "The setting %s = %s is
// out of range (%s); %s is used instead." with `kept` shown as the value that stays, and answers
// false. Any other value answers true.
ZU_VIEWDECK_API bool zuCheckViewerSetting(const zuViewerSettingInfo& setting, const void* value,
                                          const void* kept);

// The current settings of the process: built-in values overlaid by the settings section of the
// process registry ("LOOKOUT", or "Viewer" when there is none). One shared instance lives while
// anything holds it; the last release destroys it, so the next getInstance reads the registry anew.
class ZU_VIEWDECK_API zuViewerDefaults : public zuViewerSettings {
public:
    // Extra option text that every command line parses before its own arguments.
    zuStringRef extraCommandLine;

    // Built-in values, then the settings section.
    zuViewerDefaults();
    // Copies are of the settings only: a copy is never shared and has no holders of its own, and
    // assigning into the shared instance keeps its holders.
    zuViewerDefaults(const zuViewerDefaults& other)
        : zuViewerSettings(other), extraCommandLine(other.extraCommandLine) {}
    zuViewerDefaults& operator=(const zuViewerDefaults& other);

    // Overlays the values of the settings section; keys that are missing or do not convert keep
    // their built-in values. Nothing is written back.
    void loadFromRegistry();

    // The shared instance, made on first use; each call is one hold, to be given back with
    // releaseInstance.
    static zuViewerDefaults* getInstance();
    static void releaseInstance();
    // Whether the shared instance exists right now, and how many holds it has.
    static bool hasInstance();
    static int getInstanceHoldCount();

    static void getBackgroundColor(zuVec4f& out);

private:
    int _holdCount = 0;
};

} // namespace Lookout
} // namespace Tovi
