/*
 * Turns the trees, lights, infos and settings that an exporter collects into one scene info and
 * has it written. The exporter fills the pools and lists, then calls validate, which runs the
 * delayed builds, places the light states, builds the graph, and adds fog, depth of field and
 * bounding boxes. writeToDisk comes after that and refuses a scene whose info and root node do not
 * agree. The builder is itself the root group, so its children reach the shared pools through it.
 * Text dumps take a separate path through one XML file object that the builder holds.
 */
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuBoundingBoxesMaker.h"
#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuDOFShader.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuJoint.h"
#include "foundation/sg/zuTransformSequence.h"
#include "scenesmith/rig/zuImpJointBuilder.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

using SGB = zuImpSceneGraphBuilder;
ZU_DEFINE_META_ENUM(zuImpSceneGraphBuilder::OPTIMIZATION_TARGET, "OPTIMIZATION_TARGET",
                    {"OptCustom", SGB::OptCustom}, {"OptUser1", SGB::OptUser1}, {"OptUser2", SGB::OptUser2},
                    {"OptUser3", SGB::OptUser3}, {"OptUser4", SGB::OptUser4})
ZU_DEFINE_META_ENUM(zuImpSceneGraphBuilder::EXPORT_MODE, "EXPORT_MODE", {"ExportDefault", SGB::ExportDefault},
                    {"ExportASP", SGB::ExportASP})

namespace {
// Shared by all scene builders of the process; the starting values match the defaults that
// readImporterSettings falls back on.
bool warnOnJointGraphsSetting = true;
bool exportOldMorphInstanceSetting = false;
} // namespace

void zuImpSceneGraphBuilder::readImporterSettings() {
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("Importer", true);
    registry->getValue(section, "warnOnJointGraphs", warnOnJointGraphsSetting, true);
    registry->getValue(section, "exportOldMorphInstance", exportOldMorphInstanceSetting, false);
}

bool zuImpSceneGraphBuilder::warnOnJointGraphs() { return warnOnJointGraphsSetting; }
bool zuImpSceneGraphBuilder::exportOldMorphInstance() { return exportOldMorphInstanceSetting; }

ZU_IMPLEMENT_CLASS(zuImpSceneGraphBuilder,
                   [](zuMetaObject*) { zuImpSceneGraphBuilder::readImporterSettings(); })

void zuImpSceneGraphBuilder::userResetFields() {
    zuImpGroupBuilder::userResetFields();
    // The builder is its children's root from the start, so that appendChild hands it on and a
    // builder attached without setRoot still reaches the shared pools and the animation range.
    _root = this;
    // The joints that exist before this scene is built; validate compares the later count with
    // this one to notice joints that the export added.
    _systemJointCount = static_cast<int>(zuJoint::getClassMeta()->getInstanceCount());
}

void zuImpSceneGraphBuilder::setOptimizationCustomFile(const char* file) {
    _optimizationFile = zuStringRef(file);
    // Naming a file also selects the custom target, over one chosen before.
    _optimizationTarget = OptCustom;
}

void zuImpSceneGraphBuilder::extendAnimationTime(double t) {
    // Two separate tests, so that one time can move both ends of a range whose begin still lies
    // after its end; a NaN fails both and changes nothing.
    if (t < _animationBegin) _animationBegin = t;
    if (t > _animationEnd) _animationEnd = t;
}

void zuImpSceneGraphBuilder::addTree(zuImpTreeBuilder* tree, zuImpId* id) {
    if (tree && id) _treePool->insert(tree, id);
}

zuImpTreeBuilder* zuImpSceneGraphBuilder::getTree(const zuImpId* id) const { return _treePool->get(id); }

zuImpJointBuilder* zuImpSceneGraphBuilder::getJoint(const zuImpId* id) const {
    return zuCast<zuImpJointBuilder>(getTree(id));
}

// The count is read again on each pass, so a tree that a delayed build appends gets its turn in
// the same loop.
void zuImpSceneGraphBuilder::validateDelayed() {
    // Hold each member: a delayed build may change the list.
    for (uint32_t i = 0; i < _delayedTreeList->getCount(); ++i) {
        zuSmartPointer<zuImpTreeBuilder> tree = _delayedTreeList->get(i);
        if (tree) tree->delayedValidate();
    }
}

// The shared pools are made at the first request, so a scene that does not ask for one goes
// without it.
zuImpAttrBuilder* zuImpSceneGraphBuilder::getAttributePool() {
    if (!_attributePool) _attributePool = zuCreate<zuImpAttrBuilder>(getMemoryPool());
    return _attributePool;
}

zuImpMaterialBuilder* zuImpSceneGraphBuilder::getMaterialPool() {
    if (!_materialPool) {
        _materialPool = zuCreate<zuImpMaterialBuilder>(getMemoryPool());
        _materialPool->setRoot(this);
    }
    return _materialPool;
}

zuImpColorBuilder* zuImpSceneGraphBuilder::getColorPool() {
    if (!_colorPool) {
        _colorPool = zuCreate<zuImpColorBuilder>(getMemoryPool());
        _colorPool->setRoot(this);
    }
    return _colorPool;
}

zuImpTextureMapBuilder* zuImpSceneGraphBuilder::getTextureMapPool() {
    if (!_textureMapPool) _textureMapPool = zuCreate<zuImpTextureMapBuilder>(getMemoryPool());
    return _textureMapPool;
}

zuImpTextureSourceBuilder* zuImpSceneGraphBuilder::getTextureSourcePool() {
    if (!_textureSourcePool) _textureSourcePool = zuCreate<zuImpTextureSourceBuilder>(getMemoryPool());
    return _textureSourcePool;
}

zuImpShaderManager* zuImpSceneGraphBuilder::getShaderFactoryPool() {
    if (!_shaderFactoryPool) _shaderFactoryPool = zuCreate<zuImpShaderManager>(zuGetMemoryPool("Shader"));
    return _shaderFactoryPool;
}

// Each info goes to two places: the scene's own list, from which validate picks the actor infos,
// and the subfile, which the file plan writes. Actor infos must therefore be added before validate
// to count for the bounding boxes. A null name leaves the subfile without a file name.
zuImpSubfileStructure* zuImpSceneGraphBuilder::appendInfoList(zuInfoList* infos, bool external, bool write,
                                                              const char* name, const char* path) {
    zuSmartPointer<zuImpSubfileStructure> sub = zuCreate<zuImpSubfileStructure>(getMemoryPool());
    sub->setExternalFile(external);
    sub->setWriteFile(write);
    if (name) sub->setFileName(path ? path : "", name);
    if (infos)
        for (zuInfo* info : *infos) {
            _infos->append(info);
            sub->appendInfo(info);
        }
    _fileStructure->addExternalDependency(sub);
    return sub;
}

zuImpSubfileStructure* zuImpSceneGraphBuilder::appendInfo(zuInfo* info, bool external, bool write,
                                                          const char* path) {
    if (!info) return nullptr;
    zuSmartPointer<zuInfoList> list = zuCreate<zuInfoList>(zuGetMemoryPool("Node"));
    list->append(info);
    // The file takes the name of the info: an info "walk" with the path "anims" gives walk.zub in
    // anims.
    return appendInfoList(list, external, write, info->getName(), path);
}

void zuImpSceneGraphBuilder::addExternalEntry(zuImpTreeBuilder* tree, const char* fileName) {
    _fileStructure->addExternalEntry(tree, fileName);
}

void zuImpSceneGraphBuilder::createOrreryLighting(zuImpLightBuilder* light) {
    if (!light) return;
    zuImpLightBuilder::listBehavior b = light->getListBehavior();
    // An exclude list starts with the light on for the whole scene; groups below then switch it
    // off. With child groups A and B, where only the trees of A are named, the root gets the light
    // on and A gets it off.
    if (b == zuImpLightBuilder::kExclude || b == zuImpLightBuilder::kAll) appendLightStateAttr(light, true);
    // The group rule goes down from the children. Taken at the root itself, a root whose children
    // are all named or unnamed would switch an excluded light off (or an included one on) for the
    // whole scene, over the state that lights the scene.
    if ((b == zuImpLightBuilder::kInclude || b == zuImpLightBuilder::kExclude) &&
        isInLightList(light) != kNoCare)
        for (zuImpTreeBuilder* child : *_children)
            if (child) child->createOrreryLighting(light);
}

namespace {
// Seconds to nanoseconds, truncated toward zero; out-of-range and NaN times are held at the ends
// of the 64-bit range (or 0) instead of overflowing.
int64_t toNanoseconds(double seconds) {
    // 1.5 seconds gives 1500000000. The upper limit below is 2 to the power 63, one more than the
    // integer type can hold, so that test must include equality.
    double ns = seconds * 1e9;
    if (std::isnan(ns)) return 0;
    if (ns >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (ns <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ns);
}
} // namespace

namespace {
// The identifiers of the light's list that trees the rule reaches answer to: the rule goes down
// through group builders only, and a tree answers to its own identifier when it says it is in
// the light's list.
void collectMatchedNodes(zuImpTreeBuilder* tree, zuImpLightBuilder* light, std::set<std::string>& matched,
                         int depth = 0) {
    if (!tree || depth > 4096) return;
    const zuImpStringId* id = tree->getLightIdentifier();
    // A group answers isInLightList from its children, so its own identifier counts here only when
    // they are in the list. A null text is stored as an empty one, as in the look-up later.
    if (id && light->isInNodeList(id) && tree->isInLightList(light) == zuImpTreeBuilder::kInLightList)
        matched.insert(id->getString() ? id->getString() : "");
    if (auto* group = zuCast<zuImpGroupBuilder>(tree))
        for (zuImpTreeBuilder* child : *group->getChildList())
            collectMatchedNodes(child, light, matched, depth + 1);
}

// A light list naming what no reachable tree answers to lights less (or more) than the exporter
// meant.
void reportUnmatchedLightNodes(zuImpSceneGraphBuilder* scene, zuImpLightBuilderList* lights) {
    for (zuImpLightBuilder* light : *lights) {
        // A light that applies to all trees does not go by its list, and an empty list names
        // nothing, so neither can have an unmatched name.
        if (!light || light->getListBehavior() == zuImpLightBuilder::kAll) continue;
        const impTreePool* list = light->getNodeList();
        if (list->getCount() == 0) continue;
        std::set<std::string> matched;
        for (zuImpTreeBuilder* child : *scene->getChildList()) collectMatchedNodes(child, light, matched);
        for (int i = 0; i < list->getCount(); ++i) {
            auto* id = static_cast<const zuImpStringId*>(list->getIdentifier(i));
            const char* text = id && id->getString() ? id->getString() : "";
            if (!matched.count(text))
                zuReportWarning(
                    "The light builder \"%s\" names \"%s\" in its light list, but no node that light "
                    "lists reach carries that identifier.",
                    light->getNameRef().text(), text);
        }
    }
}
} // namespace

// The order matters: delayed builds may still change what the lights reach, so they run before the
// check of the light lists and before the lighting; the light states are handed to the builders
// before their nodes are built; and the scene info, the camera search and the bounding boxes need
// the finished graph.
void zuImpSceneGraphBuilder::validate() {
    _root = this;
    zuSmartPointer<zuAttrSet> rootSet = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    rootSet->setName("FileName");
    _node = rootSet.get();

    validateDelayed();
    reportUnmatchedLightNodes(this, _lightList);
    for (uint32_t i = 0; i < _lightList->getCount(); ++i) {
        zuSmartPointer<zuImpLightBuilder> light = _lightList->get(i);
        createOrreryLighting(light);
    }
    zuImpGroupBuilder::createOrreryGraph();

    if (_fogEnable) {
        zuMemoryPool* attrs = zuGetMemoryPool("Attribute");
        zuSmartPointer<zuFogStateAttr> state = zuCreate<zuFogStateAttr>(attrs);
        state->setEnable(true);
        zuSmartPointer<zuFogAttr> fog = zuCreate<zuFogAttr>(attrs);
        fog->setColor(_fogColor);
        fog->setMode(_fogMode);
        fog->setNear(_fogNear);
        fog->setFar(_fogFar);
        fog->setDensity(_fogDensity);
        rootSet->appendAttr(state);
        rootSet->appendAttr(fog);
    }

    _sceneInfo = zuCreate<zuSceneInfo>(zuGetMemoryPool("Node"));
    _sceneInfo->setSceneGraph(_node);
    _sceneInfo->setStartTime(toNanoseconds(_animationBegin));
    _sceneInfo->setEndTime(toNanoseconds(_animationEnd));
    _sceneInfo->setUpVector(_upVector);
    _sceneInfo->updateTextureList();

    handleDepthOfField();

    zuSmartPointer<zuBoundingBoxesMaker> maker = zuCreate<zuBoundingBoxesMaker>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuObjectList> actors = zuCreate<zuObjectList>(zuGetMemoryPool("Actor"));
    // The type is looked up by name, so this code needs no header for it; when it is not found,
    // the actor list stays empty.
    if (zuMetaObject* actorInfo = zuMetaObject::findType("zuActorInfo"))
        for (zuInfo* info : *_infos)
            if (info && info->isOfType(actorInfo)) actors->append(info);
    maker->setActorInfoList(actors);
    maker->removeAll(_node);
    maker->setBoundingBoxList(_bboxList);
    maker->setBoundingBoxes(_node);
    maker->apply(_node);
    maker->optimize(_node);
    // Emptied from the back, so that no removal shifts an entry still to be visited.
    for (uint32_t i = _bboxList->getCount(); i-- > 0;) _bboxList->remove(i);

    _sceneInfo->setSceneGraph(_node);

    if (warnOnJointGraphs()) {
        // Nodes that the joint builders still hold must go first, or they would count as joints of
        // the exported graph. With 3 joints at the start, 5 left bring the warning and 3 left do
        // not.
        for (int i = 0; i < _treePool->getCount(); ++i)
            if (auto* joint = zuCast<zuImpJointBuilder>(_treePool->get(i))) joint->releaseBuiltNodes();
        if (zuJoint::getClassMeta()->getInstanceCount() != _systemJointCount)
            zuReportWarning(
                "A joint graph is being exported. You must convert your skinned geometries to actors. "
                "Consult the content guide documentation for more information.");
    }
}

void zuImpSceneGraphBuilder::handleDepthOfField() {
    _sceneInfo->updateCameraList();
    // A root that is already such a shader is left alone, so the graph is not wrapped twice.
    if (zuCast<zuDOFShader>(_sceneInfo->getSceneGraph())) return;
    zuGraphPathList* cameras = _sceneInfo->getCameraList();
    if (!cameras) return;
    for (zuGraphPath* path : *cameras) {
        auto* camera = path ? zuCast<zuDOFCamera>(path->getTop()) : nullptr;
        if (!camera) continue;
        zuSmartPointer<zuDOFShader> shader = zuCreate<zuDOFShader>(zuGetMemoryPool("Shader"));
        shader->setName(camera->getNameRef());
        // The shader goes above the whole graph and becomes the root both in the scene info and in
        // _node, because writeToDisk demands that they match.
        shader->appendChild(_sceneInfo->getSceneGraph());
        _sceneInfo->setSceneGraph(shader);
        _node = shader.get();
        const float c1 = camera->getDOFValue(0), c2 = camera->getDOFValue(1), c3 = camera->getDOFValue(2),
                    c4 = camera->getDOFValue(3), c5 = camera->getDOFValue(4);
        // Camera values 0 to 4 go to slots 2, 4, 5, 1 and 0; slots 3 and 6 get fixed numbers.
        const float s[7] = {c5, c4, c1, -1.0f, c2, c3, 1.3333334f};
        for (int i = 0; i < 7; ++i) shader->setParameter(i, s[i]);
        shader->setParametersChanged(true);
        shader->setEnable(true);
        camera->setShader(shader);
        // The root has changed, so the camera paths are collected again. That touches the list
        // being walked, so the loop must end here; only the first camera of this kind gets a
        // shader.
        _sceneInfo->updateCameraList();
        break;
    }
}

bool zuImpSceneGraphBuilder::optimize() {
    zuReportWarning("The optimizer is not available: the scene is written as built.");
    return false;
}

bool zuImpSceneGraphBuilder::optimize(zuDirectory*, const char*) { return optimize(); }

bool zuImpSceneGraphBuilder::writeToDisk() {
    // Fails before validate has made the scene info, and when the graph in it is not this
    // builder's node; nothing is written then.
    if (!_sceneInfo || _node.get() != _sceneInfo->getSceneGraph()) return false;
    return _fileStructure->writeToDisk(this);
}

bool zuImpSceneGraphBuilder::writeToDisk(const char* fileName) {
    // The plan keeps this name even when the write is refused; "level" becomes level.zub.
    _fileStructure->setMasterFileName(fileName);
    return writeToDisk();
}

zuFile* zuImpSceneGraphBuilder::getFileXML() {
    // One file object serves dump after dump; the name given here holds until writeXMLFile sets
    // another.
    if (!_xmlFile) {
        _xmlFile = zuCreate<zuFile>(zuGetMemoryPool("User30"));
        _xmlFile->setFileName("dumpXML");
        _xmlFile->setMode(1);
    }
    return _xmlFile;
}

bool zuImpSceneGraphBuilder::readXMLFile(zuImpSceneGraphBuilder* root, const char* element) {
    return zuImpGroupBuilder::readXMLFile(root, element);
}

bool zuImpSceneGraphBuilder::writeXMLFile(const char* fileName) {
    zuFile* file = getFileXML();
    // The object may still be open from an earlier dump, so it is closed before its name and mode
    // change.
    file->close();
    file->setFileName(fileName);
    file->setMode(zuFile::kWriteText);
    return writeXMLFile(this);
}

bool zuImpSceneGraphBuilder::readXMLFile(const char* fileName) {
    zuSmartPointer<zuFile> file = zuCreate<zuFile>(zuGetMemoryPool("User30"));
    if (!file->open(fileName, "r")) return false;
    // The file being read takes the place of the dump file only for the length of the read; the
    // earlier one, which may be null, is put back whether the read worked or not.
    zuSmartPointer<zuFile> previous = _xmlFile;
    _xmlFile = file;
    bool ok;
    int64_t failedAt = -1;
    {
        // The outermost read: what the dump makes takes effect here, once all of it was read.
        zuImpXMLReadScope scope(this, fileName);
        ok = readXMLFile(this, fileName) && scope.succeed();
        if (!ok) {
            // Taken before the scope is failed, so that the warning can say where the text stopped
            // matching; a negative position is shown as byte 0.
            failedAt = scope.getFailurePosition();
            scope.fail();
        }
    }
    _xmlFile = previous;
    if (!ok)
        zuReportWarning("The dump %s is not read back: its text stops matching the dump at byte %lld.",
                        fileName, static_cast<long long>(failedAt < 0 ? 0 : failedAt));
    return ok;
}

// This and the display and reset calls below only report their own name as deprecated; their
// arguments are not used.
void zuImpSceneGraphBuilder::displayPsx2(const char*, bool, const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::displayPsx2");
}
void zuImpSceneGraphBuilder::resetPsx2(bool, const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::resetPsx2");
}
void zuImpSceneGraphBuilder::displayXbox(const char*, const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::displayXbox");
}
void zuImpSceneGraphBuilder::resetXbox(const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::resetXbox");
}
void zuImpSceneGraphBuilder::displayGamecube(const char*, const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::displayGamecube");
}
void zuImpSceneGraphBuilder::resetGamecube(const char*) {
    zuReportDeprecated("zuImpSceneGraphBuilder::resetGamecube");
}
