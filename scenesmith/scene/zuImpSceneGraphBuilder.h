#pragma once
#include "foundation/attrs/zuFogAttr.h"
#include "foundation/core/zuFile.h"
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuObjectStringMap.h"
#include "foundation/sg/zuSceneInfo.h"
#include "scenesmith/appearance/zuImpAttrBuilder.h"
#include "scenesmith/appearance/zuImpColorBuilder.h"
#include "scenesmith/appearance/zuImpMaterialBuilder.h"
#include "scenesmith/appearance/zuImpShaderManager.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/appearance/zuImpTextureSourceBuilder.h"
#include "scenesmith/rig/zuImpJointBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpFileStructure.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"

class zuDirectory;

// The root of one export: the top group builder of the tree, the owner of everything shared
// across the export (render-state caches, lights, infos, identified trees, deferred builders, the
// file plan), and the one that validates the description into a scene graph held by a scene
// information object.
#define ZU_FIELDS_zuImpSceneGraphBuilder(F)                                                                  \
    F(zuSmartPointer<zuImpTextureMapBuilder>, _textureMapPool, nullptr, )                                    \
    F(zuSmartPointer<zuImpMaterialBuilder>, _materialPool, nullptr, )                                        \
    F(zuSmartPointer<zuImpColorBuilder>, _colorPool, nullptr, )                                              \
    F(zuSmartPointer<zuImpAttrBuilder>, _attributePool, nullptr, )                                           \
    F(zuSmartPointer<zuImpTextureSourceBuilder>, _textureSourcePool, nullptr, )                              \
    F(zuSmartPointer<zuImpShaderManager>, _shaderFactoryPool, nullptr, )                                     \
    F(zuSmartPointer<zuSceneInfo>, _sceneInfo, nullptr, .pool("Node"))                                       \
    F(zuSmartPointer<zuFile>, _xmlFile, nullptr, )                                                           \
    F(zuSmartPointer<zuImpLightBuilderList>, _lightList, nullptr, .owned())                                  \
    F(zuSmartPointer<zuImpFileStructure>, _fileStructure, nullptr, .owned())                                 \
    F(zuSmartPointer<zuInfoList>, _infos, nullptr, .owned("Node"))                                           \
    F(zuSmartPointer<impTreePool>, _treePool, nullptr, .owned())                                             \
    F(zuSmartPointer<zuImpTreeBuilderList>, _delayedTreeList, nullptr, .owned())                             \
    F(zuImpSceneGraphBuilder::OPTIMIZATION_TARGET, _optimizationTarget, zuImpSceneGraphBuilder::OptUser1, )  \
    F(zuStringRef, _optimizationFile, nullptr, )                                                             \
    F(zuStringRef, _pluginPath, nullptr, )                                                                   \
    F(double, _animationBegin, 0.0, )                                                                        \
    F(double, _animationEnd, 0.0, )                                                                          \
    F(zuVec3f, _upVector, (zuVec3f(0, 0.1f, 0)), )                                                           \
    F(int, _systemJointCount, 0, )                                                                           \
    F(zuSmartPointer<zuObjectStringMap>, _bboxList, nullptr, .owned("Attribute"))                            \
    F(bool, _fogEnable, false, )                                                                             \
    F(zuVec4f, _fogColor, (zuVec4f(1, 1, 1, 1)), )                                                           \
    F(float, _fogNear, 0.0f, )                                                                               \
    F(float, _fogFar, 1000.0f, )                                                                             \
    F(float, _fogDensity, 0.0f, )                                                                            \
    F(ZU_GFX_FOG_MODE, _fogMode, static_cast<ZU_GFX_FOG_MODE>(0), )                                          \
    F(bool, _delayedOptimize, false, )                                                                       \
    F(zuImpSceneGraphBuilder::EXPORT_MODE, _exportMode, zuImpSceneGraphBuilder::ExportDefault, )

struct zuImpXMLReadState;

class ZU_SCENESMITH_API zuImpSceneGraphBuilder : public zuImpGroupBuilder {
public:
    enum OPTIMIZATION_TARGET : int { OptCustom = 0, OptUser1 = 1, OptUser2 = 2, OptUser3 = 3, OptUser4 = 4 };
    enum EXPORT_MODE : int { ExportDefault = 0, ExportASP = 1 };
    ZU_DECLARE_CLASS(zuImpSceneGraphBuilder, zuImpGroupBuilder)
public:
    // Settings.
    void setOptimizationTarget(OPTIMIZATION_TARGET t) { _optimizationTarget = t; }
    OPTIMIZATION_TARGET getOptimizationTarget() const { return _optimizationTarget; }
    void setOptimizationCustomFile(const char* file);
    const char* getOptimizationFile() const { return _optimizationFile.c_str(); }
    void setPluginPath(const char* path) { _pluginPath = zuStringRef(path); }
    const char* getPluginPath() const { return _pluginPath.c_str(); }
    void setAnimationTime(double begin, double end) {
        _animationBegin = begin;
        _animationEnd = end;
    }
    // Widens the range to take in t.
    void extendAnimationTime(double t);
    double getAnimationBegin() const { return _animationBegin; }
    double getAnimationEnd() const { return _animationEnd; }
    void setUpVector(const zuVec3f& up) { _upVector = up; }
    const zuVec3f& getUpVector() const { return _upVector; }
    void setFogEnable(bool on) { _fogEnable = on; }
    bool getFogEnable() const { return _fogEnable; }
    void setFogColor(const zuVec4f& c) { _fogColor = c; }
    const zuVec4f& getFogColor() const { return _fogColor; }
    void setFogNear(float v) { _fogNear = v; }
    float getFogNear() const { return _fogNear; }
    void setFogFar(float v) { _fogFar = v; }
    float getFogFar() const { return _fogFar; }
    void setFogDensity(float v) { _fogDensity = v; }
    float getFogDensity() const { return _fogDensity; }
    void setFogMode(ZU_GFX_FOG_MODE m) { _fogMode = m; }
    ZU_GFX_FOG_MODE getFogMode() const { return _fogMode; }
    void setDelayedOptimize(bool on) { _delayedOptimize = on; }
    bool getDelayedOptimize() const { return _delayedOptimize; }
    void setExportMode(EXPORT_MODE m) { _exportMode = m; }
    EXPORT_MODE getExportMode() const { return _exportMode; }
    int getSystemJointCount() const { return _systemJointCount; }

    // Trees registered under an identifier; an equal identifier keeps the first tree.
    void addTree(zuImpTreeBuilder* tree, zuImpId* id);
    zuImpTreeBuilder* getTree(const zuImpId* id) const;
    zuImpJointBuilder* getJoint(const zuImpId* id) const;
    void addDelayedTree(zuImpTreeBuilder* tree) {
        if (tree) _delayedTreeList->append(tree);
    }
    void validateDelayed();
    void appendLightAttr(zuImpLightBuilder* light) {
        if (light) _lightList->append(light);
    }
    zuImpLightBuilderList* getLightList() const { return _lightList; }
    zuImpFileStructure* getFileStructure() const { return _fileStructure; }
    zuInfoList* getInfoList() const { return _infos; }
    zuObjectStringMap* getBboxList() const { return _bboxList; }
    zuSceneInfo* getSceneInfo() const { return _sceneInfo; }

    // The shared render-state pools, made on first use.
    zuImpAttrBuilder* getAttributePool();
    zuImpMaterialBuilder* getMaterialPool();
    zuImpColorBuilder* getColorPool();
    // The shared textures and texture-coordinate sources, made on first use.
    zuImpTextureMapBuilder* getTextureMapPool();
    zuImpTextureSourceBuilder* getTextureSourcePool();
    // The shader catalogue, made (in the "Shader" pool) on first use.
    zuImpShaderManager* getShaderFactoryPool();

    // Infos written beside the scene graph, in a subfile of the plan.
    zuImpSubfileStructure* appendInfoList(zuInfoList* infos, bool external, bool write, const char* name,
                                          const char* path);
    zuImpSubfileStructure* appendInfo(zuInfo* info, bool external, bool write, const char* path);
    zuImpSubfileStructure* appendInfo(zuInfo* info) { return appendInfo(info, false, false, nullptr); }
    void addExternalEntry(zuImpTreeBuilder* tree, const char* fileName);

    void validate() override;
    void createOrreryLighting(zuImpLightBuilder* light) override;
    bool readXMLFile(zuImpSceneGraphBuilder* root, const char* element) override;
    // Slot after the tree builder's: morph instances of the newer form (morphing support).
    virtual void appendMorphInstance2Info(zuObject* /*morphInstance*/) {}

    // The optimizer pass is not part of this build: both answer false with a warning.
    bool optimize();
    bool optimize(zuDirectory* file, const char* fileName);
    bool writeToDisk();
    bool writeToDisk(const char* fileName);

    // The dump file: "dumpXML", written as text, until replaced. writeXMLFile (inherited) dumps
    // the scene's builders into it; with a file name, into that file. readXMLFile (file name)
    // reads a dump back: its builders are appended to this one's children (see zuImpXMLDump.h).
    zuFile* getFileXML();
    void setFileXML(zuFile* f) { _xmlFile = f; }
    bool writeXMLFile(const char* fileName);
    using zuImpGroupBuilder::writeXMLFile;
    bool readXMLFile(const char* fileName);
    // The read of a dump under way (null outside one).
    zuImpXMLReadState* getXMLReadState() const { return _xmlReadState; }
    void setXMLReadState(zuImpXMLReadState* s) { _xmlReadState = s; }

    // Console previews of old tools: each only reports its own name as deprecated.
    void displayPsx2(const char*, bool, const char*);
    void resetPsx2(bool, const char*);
    void displayXbox(const char*, const char*);
    void resetXbox(const char*);
    void displayGamecube(const char*, const char*);
    void resetGamecube(const char*);

    void userResetFields() override;

    // The "Importer" settings read at class registration.
    static bool warnOnJointGraphs();
    static bool exportOldMorphInstance();
    static void readImporterSettings();

protected:
    void handleDepthOfField();

private:
    zuImpXMLReadState* _xmlReadState = nullptr;
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpSceneGraphBuilder::OPTIMIZATION_TARGET)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpSceneGraphBuilder::EXPORT_MODE)
