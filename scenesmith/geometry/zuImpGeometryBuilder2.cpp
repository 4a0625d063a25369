/*
 * Turns a flat list of entities and the modules that carry their data into a group node of
 * drawable geometry. validate only queues the builder on the root; delayedValidate does the work
 * later: it filters modules and entities, splits the entities into groups, then takes each group
 * through a vertex table, a vertex array, a geometry node and its decoration. The table is what
 * these steps share, as it leads back to the group and so to the modules asked at each step.
 * _givenPumps outlives a build, so that the next one can withdraw what this one put in the scene's
 * info.
 */
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/opt/zuVertexTools.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuIterateGraph.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpVertexTable.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <vector>

ZU_IMPLEMENT_CLASS(zuImpGeometryBuilder2)
ZU_IMPLEMENT_OBJECT_LIST(zuImpGeometryBuilder2List, zuImpGeometryBuilder2)

namespace {

// Entities left out are reported one by one up to this many per build, then counted.
constexpr int kReportedEntities = 10;

// The name of the info that gathers the pumps of every module-built geometry of a scene.
constexpr const char* kDataPumpInfoName = "zuGeometry";

} // namespace

void zuImpGeometryBuilder2::setEntityCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the entity count %d is negative; it is ignored.", getName(), count);
        return;
    }
    // Modules already appended keep the index lists sized for the old count. After a raise,
    // usableModules drops those that read indices and are now too short.
    _entityCount = count;
}

int zuImpGeometryBuilder2::appendModule(zuImpGeometryModule* module) {
    if (!module) return -1;
    if (module->getWidth() < 1) {
        zuReportError("Geometry %s: module %s has the width %d; a width must be at least 1.", getName(),
                      module->describe().c_str(), module->getWidth());
        return -1;
    }
    // For 4 triangles a module of width 1 gets 12 indices and one of width 3 gets 4. A size of
    // zero or less counts as no corners and empties the list.
    module->sizeIndices(int64_t(_entityCount) * (_entitySize > 0 ? _entitySize : 0));
    _modules->append(module);
    return static_cast<int>(_modules->getCount()) - 1;
}

int zuImpGeometryBuilder2::getModuleIndex(const zuImpGeometryModuleList* modules, const zuMetaObject* meta,
                                          int start) {
    if (!modules || !meta) return -1;
    // A negative start is clamped first, since the cast would turn it into a huge position.
    return modules->findByMeta(meta, false, start > 0 ? static_cast<uint32_t>(start) : 0u);
}

zuSmartPointer<zuImpGeometryModuleList>
zuImpGeometryBuilder2::getModuleList(const zuImpGeometryModuleList* modules, const zuMetaObject* meta) {
    zuSmartPointer<zuImpGeometryModuleList> found;
    for (int i = getModuleIndex(modules, meta); i >= 0; i = getModuleIndex(modules, meta, i + 1)) {
        // Made at the first match, so that a search without one answers null and not an empty
        // list.
        if (!found) found = zuCreate<zuImpGeometryModuleList>(zuGetMemoryPool("Geometry"));
        found->append(modules->get(static_cast<uint32_t>(i)));
    }
    return found;
}

ZU_PRIMITIVE_TYPE zuImpGeometryBuilder2::getDrawPrimitive() const {
    switch (_entitySize) {
    case 1:
        return ZU_PRIMITIVE_POINTS;
    case 2:
        return ZU_PRIMITIVE_LINES;
    case 3:
        return ZU_PRIMITIVE_TRIANGLES;
    default:
        zuReportWarning("Unable to handle this primitive type, using points.");
        return ZU_PRIMITIVE_POINTS;
    }
}

// ---- checking the input -------------------------------------------------------------------------

zuSmartPointer<zuImpGeometryModuleList> zuImpGeometryBuilder2::usableModules(int64_t corners) {
    // List order decides which module of a kind wins. The kind is compared last and only with
    // modules already kept, so one dropped for a short list does not block a later, complete one
    // of its kind.
    zuSmartPointer<zuImpGeometryModuleList> usable =
        zuCreate<zuImpGeometryModuleList>(zuGetMemoryPool("Geometry"));
    for (zuImpGeometryModule* m : *_modules) {
        if (!m) continue;
        const int64_t width = m->getWidth();
        if (width < 1) {
            zuReportWarning("Geometry %s: module %s has the width %d; it is ignored.", getName(),
                            m->describe().c_str(), m->getWidth());
            continue;
        }
        // Rounded up, so that a last, partly filled run of corners still has its index: 7 corners
        // at width 3 need (7 + 2) / 3 = 3. The width test above must come first, as this divides
        // by it.
        const int64_t needed = (corners + width - 1) / width;
        if (m->readsIndices() && m->getIndexCount() < needed) {
            zuReportWarning("Geometry %s: module %s holds %d indices where %lld are needed; it is ignored.",
                            getName(), m->describe().c_str(), m->getIndexCount(),
                            static_cast<long long>(needed));
            continue;
        }
        bool second = false;
        for (const zuImpGeometryModule* u : *usable) second = second || u->isSameKind(m);
        if (second) {
            zuReportWarning("Geometry %s: module %s is a second module of its kind; it is ignored.",
                            getName(), m->describe().c_str());
            continue;
        }
        usable->append(m);
    }
    return usable;
}

// Goes through the modules one after another and marks each entity with a corner that cannot be
// used, then answers the starting group with the remaining entities. An entity is marked once at
// most, so `reported` is also the exact number left out.
zuSmartPointer<zuImpVertexGroup>
zuImpGeometryBuilder2::usableEntities(const zuImpGeometryModuleList* modules) {
    const int64_t entities = _entityCount, size = _entitySize;
    std::vector<unsigned char> leftOut; // per entity, made at the first entity left out
    int reported = 0;
    for (const zuImpGeometryModule* m : *modules) {
        const int data = m->getDataCount();
        // A negative count gives no range to hold the indices against, so the module rules out no
        // entity.
        if (data < 0) continue;
        // Data that cannot be drawn, marked once per entry rather than once per corner using it.
        std::vector<unsigned char> unusable;
        // Each search resumes one past the last hit, so the data is scanned once in all. The flags
        // stay unallocated while everything is usable, and an empty vector is what opens the quick
        // test below.
        for (int i = m->findUnusableData(0); i >= 0; i = m->findUnusableData(i + 1)) {
            if (unusable.empty()) unusable.assign(size_t(data), 0);
            unusable[size_t(i)] = 1;
        }
        const int* indices = m->getIndices()->data();
        const int64_t width = m->getWidth();
        if (unusable.empty()) {
            // The usual case: every index the corners read names data.
            const int64_t used = (entities * size + width - 1) / width;
            // A negative index reads as a large unsigned one: the largest tells for all.
            unsigned largest = 0;
            for (int64_t j = 0; j < used; ++j) {
                const unsigned u = static_cast<unsigned>(indices[j]);
                largest = u > largest ? u : largest;
            }
            // With 5 data entries a largest index of 4 passes, while -1 reads as 4294967295 and
            // leads to the walk over the entities. No indices at all needs its own test, because
            // `largest` is then 0 and would fail against a count of 0.
            if (used == 0 || largest < static_cast<unsigned>(data)) continue;
        }
        for (int64_t e = 0; e < entities; ++e) {
            // An entity ruled out by an earlier module is neither reported nor counted again.
            if (!leftOut.empty() && leftOut[size_t(e)]) continue;
            for (int64_t k = 0; k < size; ++k) {
                const int64_t g = e * size + k;
                // Corners that share an index fall together in the division: at width 3, corner 1
                // of triangle 2 is corner 7 overall and reads index 7 / 3 = 2, the triangle's own.
                const int i = indices[width == 1 ? g : g / width];
                const char* reason = nullptr;
                // The range test has to come first, because `unusable` is itself read at this
                // index.
                if (i < 0 || i >= data)
                    reason = "has no data at index";
                else if (!unusable.empty() && unusable[size_t(i)])
                    reason = "has data that is not finite at index";
                if (!reason) continue;
                if (leftOut.empty()) leftOut.assign(size_t(entities), 0);
                leftOut[size_t(e)] = 1;
                // The count rises whether or not the warning is printed: 12 entities left out give
                // 10 warnings and a closing one for the other 2.
                if (reported++ < kReportedEntities)
                    zuReportWarning("Geometry %s: entity %lld is left out: module %s %s %d.", getName(),
                                    static_cast<long long>(e), m->describe().c_str(), reason, i);
                // One bad corner settles the entity; going on would count it twice.
                break;
            }
        }
    }
    if (reported > kReportedEntities)
        zuReportWarning("Geometry %s: %d more entities are left out.", getName(),
                        reported - kReportedEntities);

    zuSmartPointer<zuImpVertexGroup> all = zuCreate<zuImpVertexGroup>(zuGetMemoryPool("Geometry"));
    // The list starts empty. Modules join the group in buildVertexGroups, when their buildGroups
    // is called.
    all->setModules(zuCreate<zuImpGeometryModuleList>(zuGetMemoryPool("Geometry")));
    if (leftOut.empty()) {
        all->makeIdentity(_entityCount);
    } else {
        all->getIndices()->reserve(static_cast<uint32_t>(entities - reported));
        for (int64_t e = 0; e < entities; ++e)
            if (!leftOut[size_t(e)]) all->appendIndex(static_cast<int>(e));
    }
    return all;
}

// ---- the build ----------------------------------------------------------------------------------

zuSmartPointer<zuImpVertexGroupList>
zuImpGeometryBuilder2::buildVertexGroups(const zuImpGeometryModuleList* modules, zuImpVertexGroup* all) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuImpVertexGroupList> groups = zuCreate<zuImpVertexGroupList>(pool);
    groups->append(all);
    // Each module sees all the groups that the modules before it left, so splits multiply: one
    // that makes 2 groups of each, followed by one that makes 3, turns a single group into 6.
    for (zuImpGeometryModule* m : *modules) {
        zuSmartPointer<zuImpVertexGroupList> next = zuCreate<zuImpVertexGroupList>(pool);
        for (zuImpVertexGroup* g : *groups) {
            zuSmartPointer<zuImpVertexGroupList> split = m->buildGroups(this, g);
            // Null means the group stays whole; the base module has by then added itself to it. A
            // list replaces the group, and an empty list therefore drops it.
            if (!split) {
                next->append(g);
                continue;
            }
            for (zuImpVertexGroup* s : *split) next->append(s);
        }
        groups = next;
    }
    return groups;
}

zuSmartPointer<zuVertexArray2> zuImpGeometryBuilder2::configureVertexArray(zuImpVertexTable* table) {
    zuImpVertexGroup* group = table ? table->getVertexGroup() : nullptr;
    if (!group) return nullptr;
    // One format passes through all the group's modules before the array is configured from it, so
    // the layout is settled by the time setVertexData runs.
    zuVertexFormat format;
    for (int i = 0; i < group->getModuleCount(); ++i)
        if (zuImpGeometryModule* m = group->getModule(i)) m->configureVertexArray(table, &format);
    zuSmartPointer<zuVertexArray2> array = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    const unsigned count = static_cast<unsigned>(table->getVertexCount());
    if (count > kMaxVertices16)
        zuReportWarning("Vertex array in geometry %s has more than 64K vertices", getName());
    zuVertexArray2Helper::configure(array, format, count);
    return array;
}

zuSmartPointer<zuNode> zuImpGeometryBuilder2::createGeometryNode(zuImpVertexTable* table,
                                                                 zuVertexArray2* array) {
    zuImpVertexGroup* group = table ? table->getVertexGroup() : nullptr;
    const zuIntList* corners = table ? table->getReverseIndices() : nullptr;
    if (!group || !corners || !array) return nullptr;
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");

    // Vertex numbers are non-negative ints, so the list reads as unsigned indices.
    const uint32_t count = corners->getCount();
    zuSmartPointer<zuIndexArray> indices = zuCreate<zuIndexArray>(pool);
    // The index size follows the number of corners, not of vertices: 65534 corners take 2-byte
    // indices, 65535 take 4-byte ones.
    indices->setIndices(reinterpret_cast<const uint32_t*>(corners->data()), count, count < 65535 ? 2 : 4);

    for (int i = 0; i < group->getModuleCount(); ++i)
        if (zuImpGeometryModule* m = group->getModule(i)) m->validateVertexData(table, indices, array);

    zuSmartPointer<zuNode> node;
    // Asked from the last module to the first, stopping at the first node made: when several
    // modules could make one, the latest in the list wins.
    for (int i = group->getModuleCount(); i-- > 0 && !node;)
        if (zuImpGeometryModule* m = group->getModule(i)) node = m->createGeometryNode(table, indices, array);
    if (!node) {
        // Four entities of size 3 are drawn as 4 triangles from 12 indices; four of size 5 as 20
        // points.
        const ZU_PRIMITIVE_TYPE type = getDrawPrimitive();
        // Points are one per corner; an entity of an unknown size is drawn as its corners' points.
        const int primitives = type == ZU_PRIMITIVE_POINTS ? static_cast<int>(count) : group->getIndexCount();
        zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(pool);
        attr->setVertexArray(array);
        attr->setIndexArray(indices);
        attr->setPrimitives(type, primitives, 0);
        zuSmartPointer<zuGeometry> geometry = zuCreate<zuGeometry>(pool);
        geometry->setAutoBound(true);
        geometry->setName(getNameRef());
        geometry->appendAttr(attr);
        node = geometry.get();
    }
    // The bounds are made by the scene's validation, once the whole graph stands.
    if (!_forceIndex) zuVertexTools::deindexGraph(node);
    return node;
}

// Finds or makes the scene's info only when a module really has a pump. The info is then kept in
// _dataPumps, so later calls skip the search.
void zuImpGeometryBuilder2::collectDataPump(zuImpGeometryModule* module) {
    Tovi::Utils::zuDataPump* pump = module->getDataPump();
    if (!pump || !_root) return;
    if (!_dataPumps) {
        zuInfoList* infos = _root->getInfoList();
        // An info of the right name but another class casts to null, and the search goes on past
        // it.
        for (uint32_t i = 0; infos && i < infos->getCount() && !_dataPumps; ++i) {
            zuInfo* info = infos->get(i);
            if (info && info->getNameRef() == zuStringRef(kDataPumpInfoName))
                _dataPumps = zuCast<Tovi::Utils::zuDataPumpInfo>(info);
        }
        if (!_dataPumps) {
            _dataPumps = zuCreate<Tovi::Utils::zuDataPumpInfo>(zuGetMemoryPool("Node"));
            _dataPumps->setName(kDataPumpInfoName);
            _root->appendInfo(_dataPumps);
        }
    }
    // A module that sits in several groups comes here once for each, yet its pump is added once. A
    // pump already present is not noted in _givenPumps either, so the next build leaves it in
    // place.
    if (_dataPumps->getList()->contains(pump)) return;
    _dataPumps->append(pump);
    _givenPumps.push_back(pump);
}

zuSmartPointer<zuNode> zuImpGeometryBuilder2::decorateNode(zuImpVertexTable* table, zuNode* node) {
    zuImpVertexGroup* group = table ? table->getVertexGroup() : nullptr;
    if (!group || !node) return node;
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    set->setAutoBound(false);
    set->setName(getNameRef());
    set->appendChild(node);
    insertBackFace(set);
    insertLightingState(set);
    zuSmartPointer<zuNode> result = set.get();
    // Each module receives the result of the one before, with the set and the bare geometry node
    // alongside. A module that answers null ends the chain and the group yields no node, though
    // that module's pump is still collected.
    for (int i = 0; i < group->getModuleCount() && result; ++i) {
        zuImpGeometryModule* m = group->getModule(i);
        if (!m) continue;
        result = m->decorateGeometryNode(table, result, set, node);
        collectDataPump(m);
    }
    // Comes last, so that the shadow is given the fully decorated result as well as the bare
    // geometry.
    if (result && _shadow) result = insertShadow(result, node);
    return result;
}

void zuImpGeometryBuilder2::delayedValidate() {
    // Cleared before any check, so that every early return below leaves the builder without a node
    // rather than with the previous one.
    _node = nullptr;
    // The pumps of an earlier build drive nodes this build replaces.
    for (Tovi::Utils::zuDataPump* pump : _givenPumps)
        if (_dataPumps) _dataPumps->remove(pump);
    _givenPumps.clear();
    // Multiplied in 64 bits: a billion triangles make 3 billion corners, which an int cannot hold
    // and the limit below must be able to see.
    const int64_t corners = int64_t(_entityCount) * _entitySize;
    if (_entitySize < 1) {
        zuReportWarning("Geometry %s: the entity size %d gives no corners; it builds no node.", getName(),
                        _entitySize);
        return;
    }
    if (corners > int64_t(INT32_MAX)) {
        zuReportWarning("Geometry %s: %lld corners are more than one build takes; it builds no node.",
                        getName(), static_cast<long long>(corners));
        return;
    }
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuImpGeometryModuleList> modules = usableModules(corners);
    // Picked once from all usable modules; every group's table gets this same list to tell
    // vertices apart.
    zuSmartPointer<zuImpGeometryModuleList> compare = zuCreate<zuImpGeometryModuleList>(pool);
    for (zuImpGeometryModule* m : *modules)
        if (m->reindexCompareIndices()) compare->append(m);

    zuSmartPointer<zuGroup> top = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    top->setName(getNameRef());
    zuSmartPointer<zuImpVertexGroupList> groups = buildVertexGroups(modules, usableEntities(modules));
    for (zuImpVertexGroup* group : *groups) {
        if (int64_t(group->getIndexCount()) * _entitySize < 1) break;
        zuSmartPointer<zuImpVertexTable> table = zuCreate<zuImpVertexTable>(pool);
        table->setGeometryBuilder(this);
        table->setVertexGroup(group);
        // Validating may change the group's modules: walk a copy, asking only those still there.
        zuSmartPointer<zuImpGeometryModuleList> those = zuCreate<zuImpGeometryModuleList>(pool);
        those->copyFrom(group->getModules());
        for (zuImpGeometryModule* m : *those)
            if (m && group->hasModule(m)) m->validateGroup(table);
        if (!table->reindexVertices(compare)) continue;
        // Has to follow validateGroup, which may change the module list the format is made from,
        // and reindexVertices, which settles the vertex count.
        zuSmartPointer<zuVertexArray2> array = configureVertexArray(table);
        for (int i = 0; i < group->getModuleCount(); ++i)
            if (zuImpGeometryModule* m = group->getModule(i)) m->setVertexData(table, array);
        zuSmartPointer<zuNode> node = createGeometryNode(table, array);
        if (!node) continue;
        zuSmartPointer<zuNode> decorated = decorateNode(table, node);
        if (decorated) top->appendChild(decorated);
    }
    // When no group gave a node the builder has none, instead of an empty group.
    _node = top->getChildCount() > 0 ? static_cast<zuNode*>(top.get()) : nullptr;
}

void zuImpGeometryBuilder2::validate() {
    if (!_root) {
        zuReportError("The scene builder should not be NULL.");
        return;
    }
    // Runs ahead of the _deferred test, so a shader module appended after the first validate still
    // gets the root from the next one.
    for (zuImpGeometryModule* m : *_modules)
        if (auto* shaders = zuCast<zuImpGeometryShaderModule>(m))
            for (zuImpShaderBuilder* shader : *shaders->getShaders())
                if (shader) shader->setRoot(_root);
    if (_deferred) return;
    _root->addDelayedTree(this);
    // Nothing here resets this, so repeated calls queue the builder only once.
    _deferred = true;
}

zuImpTreeBuilder::LightListBehavior zuImpGeometryBuilder2::isInLightList(zuImpLightBuilder* light) {
    // Without an identifier no list can name this builder, so the light's lists do not matter to
    // it. With one, a null light counts as not listed.
    if (!_lightIdentifier) return kNoCare;
    return light && light->isInNodeList(_lightIdentifier) ? kInLightList : kNoInLightList;
}

// Acts only when the light lists this builder. The flag then tells which kind of list it is: true
// for one of inclusion, false otherwise.
void zuImpGeometryBuilder2::createOrreryLighting(zuImpLightBuilder* light) {
    if (light && isInLightList(light) == kInLightList)
        appendLightStateAttr(light, light->getListBehavior() == zuImpLightBuilder::kInclude);
}

bool zuImpGeometryBuilder2::writeXMLFile(zuImpSceneGraphBuilder*) { return true; }

bool zuImpGeometryBuilder2::readXMLFile(zuImpSceneGraphBuilder*, const char*) { return true; }
