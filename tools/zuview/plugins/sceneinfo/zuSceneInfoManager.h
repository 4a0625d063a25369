#pragma once
#include "foundation/sg/zuSceneInfo.h"
#include "viewdeck/core/zuInfoManager.h"

#if defined(ZU_SCENEINFO_BUILD)
#define ZU_SCENEINFO_API ZU_DECL_EXPORT
#else
#define ZU_SCENEINFO_API ZU_DECL_IMPORT
#endif

// The viewer's scenes: takes every scene information object offered to the core, says so on
// standard output (name and node count), and keeps them in order for whatever draws them.
#define ZU_FIELDS_zuSceneInfoManager(F) F(zuSmartPointer<zuInfoList>, _scenes, nullptr, .owned().noWrite())

class ZU_SCENEINFO_API zuSceneInfoManager : public Tovi::Lookout::zuInfoManager {
    ZU_DECLARE_CLASS(zuSceneInfoManager, Tovi::Lookout::zuInfoManager)
public:
    // The name the manager registers under.
    static constexpr const char* kName = "SceneInfo";

    int getSceneCount() const { return static_cast<int>(_scenes->getCount()); }
    zuSceneInfo* getScene(int i) const;

    // The number of distinct nodes of a scene's graph (0 without a graph).
    static int countNodes(const zuSceneInfo* scene);

    void registerToLookout() override {}
    void unRegisterFromLookout() override {}
    void begin() override {}
    void end() override {}
    bool appendInfo(zuInfo* info) override;
    void removeAllInfos() override;
    void update() override {}
};
