#pragma once
// The scenes the viewer draws and the time they are drawn at.
//
// Every scene information object the core keeps is a scene to draw, whichever manager took it: the
// manager follows the core's information list (sync) rather than taking the objects on offer, so
// other managers (the scene-information printer) still see them. Each scene hangs under a placement
// transform of the manager's world group, which is what the renderer draws. The instances of one
// file (scene informations of the same name, one after the other, as "-n count file" loads them)
// stand side by side along the world's x axis (z when the scene's up vector is x), a quarter of the
// scene's width apart; every other scene stands where its file put it.
//
// Textures (with setShareTextures, the viewer's optimizeTextures): an image equal to one a scene
// brought before (format, size, palette and pixels) is replaced by that one as the scene comes in,
// so that every instance of a file, and every copy of a picture, draws from one GL texture.
//
// Time: the world time drives the transform sequences and time switches of every scene and the
// data pumps of every data-pump information; it loops over the animation range the scenes cover
// together (world time 0 is the start of the range), or runs straight on when they give none.
#include "foundation/gfx/zuImage.h"
#include "foundation/sg/zuGroup.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuTransform.h"
#include "toolchest/datapump/zuDataPumpManager.h"
#include "tools/zuview/plugins/scene/zuSceneApi.h"
#include "viewdeck/core/zuInfoManager.h"

#include <cstdint>
#include <unordered_map>

#define ZU_FIELDS_zuSceneManager(F)                                                                          \
    F(zuSmartPointer<zuInfoList>, _scenes, nullptr, .owned().noWrite())                                      \
    F(zuSmartPointer<zuGroup>, _world, nullptr, .owned().noWrite())                                          \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpManager>, _pumps, nullptr, .owned().noWrite())                   \
    F(int, _infosSeen, 0, .noWrite())                                                                        \
    F(int64_t, _startTime, 0, .noWrite())                                                                    \
    F(int64_t, _endTime, 0, .noWrite())                                                                      \
    F(int64_t, _animationTime, 0, .noWrite())                                                                \
    F(bool, _animated, false, .noWrite())

class ZU_SCENE_API zuSceneManager : public Tovi::Lookout::zuInfoManager {
    ZU_DECLARE_CLASS(zuSceneManager, Tovi::Lookout::zuInfoManager)
public:
    // The name the manager registers under.
    static constexpr const char* kName = "Scenes";

    // Takes the information objects the core gained since the last call (all of them again after
    // removeAllInfos). Cheap when nothing is new.
    void sync();
    // Adds a scene directly (what sync does for each scene information); null is ignored.
    void addScene(zuSceneInfo* scene);
    void setShareTextures(bool on) { _shareTextures = on; }
    bool getShareTextures() const { return _shareTextures; }
    // How many images the scenes brought were replaced by an equal one.
    int getSharedImageCount() const { return _sharedImages; }
    // Adds the pumps of a data-pump information.
    void addPumps(Tovi::Utils::zuDataPumpInfo* pumps);

    int getSceneCount() const { return static_cast<int>(_scenes->getCount()); }
    zuSceneInfo* getScene(int i) const;
    // The transform that places scene i in the world (null when out of range).
    zuTransform* getPlacement(int i) const;
    // What the renderer draws: one placement transform per scene.
    zuGroup* getWorld() const { return _world; }

    // Whether some scene places lights (light sets holding lights) or switches them.
    bool hasLights() const { return _hasLights; }

    // The animation range in nanoseconds over every scene (start = end when none gives one).
    int64_t getStartTime() const { return _startTime; }
    int64_t getEndTime() const { return _endTime; }
    // Moves every scene and pump to the animation time of that world time (in core timer ticks).
    void advance(int64_t worldTime);
    // The animation time (nanoseconds) a world time stands for.
    int64_t getAnimationTime(int64_t worldTime) const;
    int64_t getLastAnimationTime() const { return _animationTime; }

    // The box around everything the world holds now, in world coordinates, from the nodes' bounds
    // (or the geometry's contents where there is no bound); values that are not finite are left out.
    // False when there is nothing to bound.
    bool getWorldBox(zuVec3f& lo, zuVec3f& hi) const;

    void registerToLookout() override {}
    void unRegisterFromLookout() override {}
    void begin() override {}
    void end() override {}
    // Never takes the object: the scenes come from the core's list (see sync).
    bool appendInfo(zuInfo*) override { return false; }
    void removeAllInfos() override;
    void update() override { sync(); }

private:
    void shareTextures(zuSceneInfo* scene);

    zuGraphAnimator _animator;
    bool _shareTextures = true;
    bool _hasLights = false;
    int _sharedImages = 0;
    // The images kept for sharing, by a hash of what they hold.
    std::unordered_multimap<uint64_t, zuSmartPointer<zuImage>> _images;
};
