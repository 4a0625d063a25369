#include "tools/zuexport/zuSceneExporter.h"

#include "foundation/core/zuReport.h"
#include "foundation/math/zuQuaternion.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

std::string nameOf(const aiNode* node) { return node->mName.length ? node->mName.C_Str() : std::string(); }

bool finite(const aiMatrix4x4& m) {
    const float* v = &m.a1;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

bool nearIdentity(const aiMatrix4x4& m) {
    const float* v = &m.a1;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(v[i] - (i % 5 == 0 ? 1.0f : 0.0f)) > 1e-6f) return false;
    return true;
}

// Assimp's matrices act on column vectors; ours on row vectors (p' = p x M), so ours is the
// transpose. Lengths are multiplied by `scale`, which for a uniform scale only moves the
// translation.
zuMatrix44f toMatrix(const aiMatrix4x4& a, float scale) {
    zuMatrix44f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = a[c][r];
    m.setTranslation(m.getTranslation() * scale);
    return m;
}

zuVec3f toVec(const aiVector3D& v) { return zuVec3f(v.x, v.y, v.z); }
// Both store the rotation of a point by the same quaternion; only the order of storage differs.
zuQuaternionf toQuat(const aiQuaternion& q) { return zuQuaternionf(q.x, q.y, q.z, q.w); }

// Rotations about x, then y, then z that make q (the order of makeEulerRotation).
zuVec3f eulerOf(zuQuaternionf q) {
    q.normalize();
    float x = std::atan2(2 * (q.w * q.x + q.y * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
    float s = std::clamp(2 * (q.w * q.y - q.z * q.x), -1.0f, 1.0f);
    float y = std::asin(s);
    float z = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
    return zuVec3f(x, y, z);
}

bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const aiQuaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0);
}

// The keys of one track that can be played: finite times and values, in time order. `dropped`
// counts the others.
template <class Key> std::vector<Key> playableKeys(const Key* keys, unsigned count, unsigned& dropped) {
    std::vector<Key> out;
    if (!keys) return out;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        if (std::isfinite(keys[i].mTime) && finite(keys[i].mValue))
            out.push_back(keys[i]);
        else
            ++dropped;
    }
    std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.mTime < b.mTime; });
    return out;
}

// The track's value at time t: held before the first key and after the last, linear (vectors) or
// spherical (rotations) between keys, as assimp plays them.
aiVector3D sample(const std::vector<aiVectorKey>& keys, double t, const aiVector3D& rest) {
    if (keys.empty()) return rest;
    if (t <= keys.front().mTime) return keys.front().mValue;
    if (t >= keys.back().mTime) return keys.back().mValue;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double time, const aiVectorKey& k) { return time < k.mTime; });
    auto prev = next - 1;
    double span = next->mTime - prev->mTime;
    float s = span > 0 ? static_cast<float>((t - prev->mTime) / span) : 0.0f;
    return prev->mValue + (next->mValue - prev->mValue) * s;
}

aiQuaternion sample(const std::vector<aiQuatKey>& keys, double t, const aiQuaternion& rest) {
    if (keys.empty()) return rest;
    if (t <= keys.front().mTime) return keys.front().mValue;
    if (t >= keys.back().mTime) return keys.back().mValue;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double time, const aiQuatKey& k) { return time < k.mTime; });
    auto prev = next - 1;
    double span = next->mTime - prev->mTime;
    float s = span > 0 ? static_cast<float>((t - prev->mTime) / span) : 0.0f;
    aiQuaternion out;
    aiQuaternion::Interpolate(out, prev->mValue, next->mValue, s);
    return out.Normalize();
}

// How a track plays past its last key.
zuImpTransformBuilder::AnimationType playModeOf(aiAnimBehaviour post) {
    switch (post) {
    case aiAnimBehaviour_CONSTANT:
    case aiAnimBehaviour_LINEAR:
        return zuImpTransformBuilder::kClamp;
    default:
        return zuImpTransformBuilder::kRepeat;
    }
}

// A property key is one word: blanks become underscores. A value is one line.
std::string propertyKey(const char* key) {
    std::string k = key ? key : "";
    for (char& c : k)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '=') c = '_';
    return k;
}
std::string propertyValue(std::string v) {
    for (char& c : v)
        if (c == '\n' || c == '\r') c = ' ';
    return v;
}

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The lines of a tool's property text as "key = value" lines; blank lines are dropped.
std::vector<std::string> userPropertyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            lines.push_back(propertyKey(line.c_str()) + " = ");
        } else {
            std::string key = trimmed(line.substr(0, eq));
            lines.push_back(propertyKey(key.c_str()) + " = " + trimmed(line.substr(eq + 1)));
        }
    }
    return lines;
}

std::string metadataText(const aiMetadataEntry& e, bool& ok) {
    ok = true;
    char buffer[96];
    switch (e.mType) {
    case AI_BOOL:
        return *static_cast<const bool*>(e.mData) ? "true" : "false";
    case AI_INT32:
        return std::to_string(*static_cast<const int32_t*>(e.mData));
    case AI_UINT64:
        return std::to_string(*static_cast<const uint64_t*>(e.mData));
    case AI_FLOAT:
        std::snprintf(buffer, sizeof buffer, "%.9g",
                      static_cast<double>(*static_cast<const float*>(e.mData)));
        return buffer;
    case AI_DOUBLE:
        std::snprintf(buffer, sizeof buffer, "%.17g", *static_cast<const double*>(e.mData));
        return buffer;
    case AI_AISTRING:
        return static_cast<const aiString*>(e.mData)->C_Str();
    case AI_AIVECTOR3D: {
        const auto* v = static_cast<const aiVector3D*>(e.mData);
        std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g", static_cast<double>(v->x),
                      static_cast<double>(v->y), static_cast<double>(v->z));
        return buffer;
    }
    default:
        ok = false;
        return std::string();
    }
}

bool metadataInt(const aiMetadata* meta, const char* key, int& out) {
    if (!meta) return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (std::string(meta->mKeys[i].C_Str()) != key || !meta->mValues[i].mData) continue;
        const aiMetadataEntry& e = meta->mValues[i];
        switch (e.mType) {
        case AI_INT32:
            out = *static_cast<const int32_t*>(e.mData);
            return true;
        case AI_UINT64:
            out = static_cast<int>(*static_cast<const uint64_t*>(e.mData));
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

zuSceneExporter::zuSceneExporter(const aiScene& scene, const zuExportOptions& options,
                                 zuExportProgress& progress, std::string modelPath, std::string outputPath)
    : _scene(scene), _options(options), _progress(progress), _modelPath(std::move(modelPath)),
      _outputPath(std::move(outputPath)), _materials(scene, _modelPath), _meshes(scene, options, _materials),
      _rig(scene, options) {}

void zuSceneExporter::build(zuImpSceneGraphBuilder* root) {
    _root = root;
    describeSettings(root);
    indexAnimation();

    // Depth first, children in their order; a node met again (the file made a cycle or shared a
    // node) is left out the second time.
    std::unordered_set<const aiNode*> seen;
    std::vector<Pending> pending;
    const aiNode* top = _scene.mRootNode;
    // A root node that only holds the others stands for the file: its children are the top-level
    // nodes, directly under the scene. One that places or carries something is kept as a node.
    bool keepRoot = top && (top->mNumMeshes > 0 || !finite(top->mTransformation) ||
                            !nearIdentity(top->mTransformation) || _channels.count(nameOf(top)));
    // The nodes that --object-files puts into files of their own: the root's children.
    const int topDepth = keepRoot && top->mNumChildren > 0 ? 1 : 0;
    if (top && keepRoot)
        pending.push_back({top, root, 0});
    else if (top) {
        seen.insert(top);
        for (unsigned i = top->mNumChildren; i-- > 0;)
            if (top->mChildren && top->mChildren[i]) pending.push_back({top->mChildren[i], root, 0});
    }
    std::vector<std::pair<zuSmartPointer<zuImpTreeBuilder>, std::string>> topLevel;
    while (!pending.empty()) {
        Pending p = pending.back();
        pending.pop_back();
        const std::string name = nameOf(p.node);
        if (!seen.insert(p.node).second) {
            zuReportWarning("node \"%s\" appears twice in the hierarchy; it is left out the second time.",
                            name.c_str());
            continue;
        }
        if (p.depth >= kMaxDepth) {
            zuReportWarning("node \"%s\" lies deeper than %d levels; it and its children are left out.",
                            name.c_str(), kMaxDepth);
            continue;
        }
        zuSmartPointer<zuImpTreeBuilder> tree = describeNode(p.node, p.depth);
        p.parent->appendChild(tree);
        if (p.depth == topDepth) topLevel.emplace_back(tree, name);
        if (auto* group = zuCast<zuImpGroupBuilder>(tree.get()))
            for (unsigned i = p.node->mNumChildren; i-- > 0;)
                if (p.node->mChildren && p.node->mChildren[i])
                    pending.push_back({p.node->mChildren[i], group, p.depth + 1});
        _progress.update(_totalNodes ? static_cast<double>(_counts.nodes) / _totalNodes : 1.0,
                         std::to_string(_counts.nodes) + "/" + std::to_string(_totalNodes) + " nodes");
    }

    if (_options.objectFiles) {
        for (auto& [tree, name] : topLevel) {
            std::string file = objectFileName(name);
            root->addExternalEntry(tree, file.c_str());
            _progress.verbose("node \"" + name + "\" goes to the object file " + file + ".zub");
            ++_counts.objectFiles;
        }
        if (_counts.objectFiles) root->getFileStructure()->setExtractObject(true);
    }
    reportLeftOut();
}

void zuSceneExporter::describeSettings(zuImpSceneGraphBuilder* root) {
    std::string name = _scene.mRootNode ? nameOf(_scene.mRootNode) : std::string();
    if (name.empty()) {
        size_t slash = _modelPath.find_last_of('/');
        name = slash == std::string::npos ? _modelPath : _modelPath.substr(slash + 1);
    }
    root->setName(name.c_str());

    // The up axis: as asked, else as the file names it (FBX files do), else y, which is what
    // assimp turns the other formats into.
    zuVec3f up(0, 1, 0);
    int axis = 1, sign = 1;
    if (_options.up) {
        axis = _options.up - 'x';
    } else if (metadataInt(_scene.mMetaData, "UpAxis", axis)) {
        if (axis < 0 || axis > 2) axis = 1;
        if (metadataInt(_scene.mMetaData, "UpAxisSign", sign) && sign < 0)
            sign = -1;
        else
            sign = 1;
    }
    up = zuVec3f(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f) *
         static_cast<float>(sign);
    root->setUpVector(up);

    // Count the nodes for the bar (bounded like the walk itself).
    std::vector<std::pair<const aiNode*, int>> stack;
    std::unordered_set<const aiNode*> seen;
    if (_scene.mRootNode) stack.push_back({_scene.mRootNode, 0});
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (!seen.insert(node).second || depth > kMaxDepth) continue;
        ++_totalNodes;
        for (unsigned i = 0; i < node->mNumChildren && node->mChildren; ++i)
            if (node->mChildren[i]) stack.push_back({node->mChildren[i], depth + 1});
    }
}

void zuSceneExporter::indexAnimation() {
    if (!_scene.mNumAnimations || !_scene.mAnimations) return;
    _animation = _scene.mAnimations[0];
    if (!_animation) return;
    if (_scene.mNumAnimations > 1)
        zuReportNotice("The model has %u animations; the first, \"%s\", is exported.", _scene.mNumAnimations,
                       _animation->mName.C_Str());
    _ticksPerSecond = std::isfinite(_animation->mTicksPerSecond) && _animation->mTicksPerSecond > 0
                          ? _animation->mTicksPerSecond
                          : 25.0;
    for (unsigned i = 0; i < _animation->mNumChannels && _animation->mChannels; ++i) {
        const aiNodeAnim* channel = _animation->mChannels[i];
        if (channel) _channels.emplace(channel->mNodeName.C_Str(), channel);
    }
}

zuSmartPointer<zuImpTreeBuilder> zuSceneExporter::describeNode(const aiNode* node, int depth) {
    const std::string name = nameOf(node);
    zuMemoryPool* pool = zuGetMemoryPool("Node");
    const bool leaf = node->mNumChildren == 0 && node->mNumMeshes == 0;
    const float scale = static_cast<float>(_options.scale);

    // A camera or light of the node's name: the node itself when it holds nothing else, else a
    // child of it. A camera looking another way than down its node's -z gets that turn as its
    // own transform.
    zuSmartPointer<zuImpTreeBuilder> rig;
    zuMatrix44f frame;
    if (const aiCamera* camera = _rig.takeCamera(name)) {
        rig = _rig.makeCamera(*camera, name.c_str(), _root).get();
        frame = zuRigExporter::cameraFrame(*camera, scale);
    } else if (const aiLight* light = _rig.takeLight(name)) {
        rig = _rig.makeLight(*light, name.c_str(), _root).get();
    }
    const bool framed = !frame.isIdentity(1e-6f);
    const bool animated = _channels.count(name) > 0;

    zuSmartPointer<zuImpTreeBuilder> tree;
    if (rig && leaf && !(framed && animated))
        tree = rig;
    else if (leaf && !rig)
        // A node without children and meshes is a place (a locator, an attachment point): an
        // empty object, which is only its transform.
        tree = zuCreate<zuImpEmptyObjectBuilder>(pool);
    else
        tree = zuCreate<zuImpGroupBuilder>(pool);
    tree->setName(name.c_str());
    tree->setRoot(_root);
    describeTransform(tree, node, tree == rig && framed ? &frame : nullptr);
    describeUserProperties(tree, node);
    auto* group = zuCast<zuImpGroupBuilder>(tree.get());
    if (rig && tree != rig && group) {
        if (framed) {
            rig->getTransformBuilder()->addKeyFrame(0, frame);
            rig->setTransformNode(zuCreate<zuTransform>(zuGetMemoryPool("Attribute")));
            rig->validateTransform();
        }
        group->appendChild(rig);
    }
    // Lights enter the scene's light list, cameras make their nodes.
    if (rig) rig->validate();
    for (unsigned i = 0; group && i < node->mNumMeshes && node->mMeshes; ++i)
        if (zuImpTreeBuilder* mesh = _meshes.builderFor(node->mMeshes[i], _root, name.c_str()))
            group->appendChild(mesh);
    _counts.nodes += 1;
    if (_progress.isVerbose()) {
        const char* kind = zuCast<zuImpEmptyObjectBuilder>(tree.get()) ? " (empty)"
                           : zuCast<zuImpCameraBuilder>(rig.get())     ? " (camera)"
                           : rig                                       ? " (light)"
                                                                       : "";
        _progress.verbose(std::string(static_cast<size_t>(std::min(depth, 40)) * 2, ' ') + "node \"" + name +
                          "\"" + kind);
    }
    return tree;
}

void zuSceneExporter::describeTransform(zuImpTreeBuilder* tree, const aiNode* node,
                                        const zuMatrix44f* local) {
    zuImpTransformBuilder* keys = tree->getTransformBuilder();
    keys->setName(tree->getName());
    const std::string name = nameOf(node);
    auto channel = _channels.find(name);
    bool animated = channel != _channels.end();
    bool empty = zuCast<zuImpEmptyObjectBuilder>(tree) != nullptr;

    aiMatrix4x4 rest = node->mTransformation;
    if (!finite(rest)) {
        zuReportWarning("node \"%s\": its transform is not a finite matrix; the identity is used.",
                        name.c_str());
        rest = aiMatrix4x4();
    }
    if (animated) {
        const aiNodeAnim* anim = channel->second;
        _channels.erase(channel); // the first node of that name plays it, as assimp does
        describeKeys(tree, anim, rest);
    } else if (local) {
        keys->addKeyFrame(0, *local * toMatrix(rest, static_cast<float>(_options.scale)));
    } else if (!nearIdentity(rest)) {
        keys->addKeyFrame(0, toMatrix(rest, static_cast<float>(_options.scale)));
    }
    // The builder drops a lone key that moves things by less than a hundredth; a model whose
    // parts sit millimetres apart needs them, so each such node gets its transform node up front.
    // An empty object always does: without one it would vanish.
    if (keys->getKeyCount() > 0 || empty)
        tree->setTransformNode(zuCreate<zuTransform>(zuGetMemoryPool("Attribute")));
    tree->validateTransform();
}

void zuSceneExporter::describeKeys(zuImpTreeBuilder* tree, const aiNodeAnim* channel,
                                   const aiMatrix4x4& rest) {
    zuImpTransformBuilder* keys = tree->getTransformBuilder();
    const std::string name = tree->getName() ? tree->getName() : "";
    unsigned dropped = 0;
    auto positions = playableKeys(channel->mPositionKeys, channel->mNumPositionKeys, dropped);
    auto rotations = playableKeys(channel->mRotationKeys, channel->mNumRotationKeys, dropped);
    auto scales = playableKeys(channel->mScalingKeys, channel->mNumScalingKeys, dropped);
    if (dropped)
        zuReportWarning("node \"%s\": %u animation keys whose time or value is not a finite number are left "
                        "out.",
                        name.c_str(), dropped);

    // Each key carries all three components: the times of every track, and the start and end of
    // the animation so that every node plays the same span.
    std::vector<double> times;
    for (const auto& k : positions) times.push_back(k.mTime);
    for (const auto& k : rotations) times.push_back(k.mTime);
    for (const auto& k : scales) times.push_back(k.mTime);
    const double duration = _animation->mDuration;
    if (!times.empty() && std::isfinite(duration) && duration > 0) {
        times.push_back(0);
        times.push_back(duration);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    // Tracks without keys keep the node's rest value.
    aiVector3D restScale(1, 1, 1), restPosition;
    aiQuaternion restRotation;
    rest.Decompose(restScale, restRotation, restPosition);
    if (!finite(restScale) || !finite(restPosition) || !finite(restRotation)) {
        restScale = aiVector3D(1, 1, 1);
        restPosition = aiVector3D();
        restRotation = aiQuaternion();
    }
    const float scale = static_cast<float>(_options.scale);
    keys->setIsEulerRotation(false); // rotations come from the matrix keys, as quaternions
    keys->setTranslationInterpolationMethod(ZU_MATH_INTERPOLATION_LINEAR);
    keys->setRotationInterpolationMethod(ZU_MATH_INTERPOLATION_SLERP);
    keys->setScaleInterpolationMethod(ZU_MATH_INTERPOLATION_LINEAR);
    keys->setAnimationType(playModeOf(channel->mPostState));
    for (double t : times) {
        const float seconds = static_cast<float>(t / _ticksPerSecond);
        zuVec3f translation = toVec(sample(positions, t, restPosition)) * scale;
        zuQuaternionf rotation = toQuat(sample(rotations, t, restRotation));
        zuVec3f scaling = toVec(sample(scales, t, restScale));
        zuMatrix44f m;
        m.compose(translation, rotation, scaling);
        keys->addKeyFrame(seconds, m);
        keys->addTranslationKeyFrame(seconds, translation);
        keys->addRotationKeyFrame(seconds, eulerOf(rotation));
        keys->addScaleKeyFrame(seconds, scaling);
    }
    if (keys->getKeyCount() > 1) {
        tree->setDynamic(true);
        ++_counts.animatedNodes;
    }
}

void zuSceneExporter::describeUserProperties(zuImpTreeBuilder* tree, const aiNode* node) {
    const aiMetadata* meta = node->mMetaData;
    if (!meta || !meta->mKeys || !meta->mValues) return;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (!meta->mValues[i].mData || !meta->mKeys[i].length) continue;
        const std::string key = meta->mKeys[i].C_Str();
        // What the FBX reader records of its own parsing is no property of the node.
        if (key == "IsNull" || key == "DefaultAttributeIndex" || key == "InheritType") continue;
        bool ok = false;
        std::string value = metadataText(meta->mValues[i], ok);
        if (!ok) continue;
        if (key == "UserProperties") {
            // A content tool's own user properties, one "key = value" (or "key=value") per line.
            for (const std::string& line : userPropertyLines(value)) tree->appendUserProperty(line.c_str());
            continue;
        }
        std::string line = propertyKey(key.c_str()) + " = " + propertyValue(value);
        tree->appendUserProperty(line.c_str());
    }
}

void zuSceneExporter::reportLeftOut() {
    if (_counts.nodes == 0 && _scene.mNumMeshes == 0)
        zuReportWarning("The model holds no nodes and no meshes; the scene written is empty.");
    for (const auto& [nodeName, channel] : _channels)
        zuReportWarning("animation \"%s\": the track of node \"%s\" names no node; it is left out.",
                        _animation ? _animation->mName.C_Str() : "", nodeName.c_str());
    _counts.meshes = _meshes.getMeshCount();
    _counts.cameras = _rig.getCameraCount();
    _counts.lights = _rig.getLightCount();
    _counts.materials = _materials.getMaterialCount();
    _rig.reportUnplaced();
}

std::string zuSceneExporter::objectFileName(const std::string& nodeName) {
    std::string stem = _outputPath;
    size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".zub") == 0) stem.resize(stem.size() - 4);
    std::string part;
    for (char c : nodeName) {
        unsigned char u = static_cast<unsigned char>(c);
        part += (std::isalnum(u) || c == '-' || c == '_' || c == '.') ? c : '_';
    }
    if (part.size() > 64) part.resize(64);
    if (part.empty() || part == "." || part == "..") part = "node";
    std::string name = stem + "-" + part;
    std::string unique = name;
    for (int n = 2;
         std::find(_objectFileNames.begin(), _objectFileNames.end(), unique) != _objectFileNames.end(); ++n)
        unique = name + "-" + std::to_string(n);
    _objectFileNames.push_back(unique);
    return unique;
}
