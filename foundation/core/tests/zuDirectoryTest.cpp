/*
 * Checks how a zuDirectory gathers objects into entries, finds entries and dependencies by name,
 * and finds or makes infos by class name. Most cases use a directory of their own. The info case
 * works on the system directory of the scene file resource, which is one shared object, so it must
 * take out again what it put in.
 */
#include "foundation/core/zuDirectory.h"
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuResource.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class Directory : public ::testing::Test {
protected:
    // Looking up or making objects by class name, as the info case does, needs the test classes
    // registered first.
    void SetUp() override { zuRegisterZUBTestClasses(); }
};

// Entries that are not a zuObjectEntry are skipped and repeated objects fall together in the set.
// A caller that must rule out extra entries has to compare getEntryCount as well.
std::set<const zuObject*> entryObjects(const zuDirectory* d) {
    std::set<const zuObject*> s;
    for (uint32_t i = 0; i < d->getEntryCount(); ++i)
        if (auto* e = zuCast<zuObjectEntry>(d->getEntry(i))) s.insert(e->getObject());
    return s;
}

TEST_F(Directory, AddObjectCollectsWhatAFileWouldHold) {
    zuSmartPointer<zuTestNode> root = zuCreate<zuTestNode>(), child = zuCreate<zuTestNode>();
    zuSmartPointer<zuTestNode> parent = zuCreate<zuTestNode>(), next = zuCreate<zuTestNode>();
    root->addChild(child);
    parent->addChild(root); // reached from root only through the back reference
    child->setNext(next);
    zuSmartPointer<zuDirectory> d = zuCreate<zuDirectory>();
    zuObjectEntry* e = d->addObject(root);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getObject(), root.get());
    // root, child, next and their three child lists; not the parent, not the class descriptors.
    EXPECT_EQ(entryObjects(d), (std::set<const zuObject*>{root, child, next, root->children(),
                                                          child->children(), next->children()}));
    // Three nodes and their three child lists make six. The set above would hide an object entered
    // twice; this count does not.
    EXPECT_EQ(d->getEntryCount(), 6u);
    // Collecting again, or a part of what is there, adds nothing.
    EXPECT_EQ(d->addObject(child)->getObject(), child.get());
    // An object already collected gives back its existing entry, the very one returned the first
    // time.
    EXPECT_EQ(d->addObject(root), e);
    EXPECT_EQ(d->getEntryCount(), 6u);
    EXPECT_EQ(d->addObject(nullptr), nullptr);
}

TEST_F(Directory, AddObjectFollowsAChainOfAnyLength) {
    zuSmartPointer<zuTestNode> head = zuCreate<zuTestNode>();
    zuTestNode* tail = head;
    for (int i = 0; i < 20000; ++i) {
        // Only head has a smart pointer; each later node is reached through the _next link of the
        // one before it.
        zuTestNode* n = zuCreate<zuTestNode>();
        tail->setNext(n);
        tail = n;
    }
    zuSmartPointer<zuDirectory> d = zuCreate<zuDirectory>();
    d->addObject(head);
    // The head and 20000 followers are 20001 nodes, and each brings its child list along, which
    // makes 40002 entries.
    EXPECT_EQ(d->getEntryCount(), 2u * 20001u);
}

TEST_F(Directory, EntriesAndDependenciesAreFoundByName) {
    zuSmartPointer<zuDirectory> d = zuCreate<zuDirectory>();
    zuSmartPointer<zuObjectEntry> a = zuCreate<zuObjectEntry>(), b = zuCreate<zuObjectEntry>();
    zuSmartPointer<zuIntList> list = zuCreate<zuIntList>();
    a->setName("a");
    a->setObject(list);
    b->setName("b");
    d->insertEntry(a);
    d->insertEntry(b);
    EXPECT_EQ(d->findEntry("b"), b.get());
    EXPECT_EQ(d->findEntry("c"), nullptr);
    EXPECT_EQ(d->findEntryObject("a"), list.get());
    // Entry b exists but was given no object, so a null answer here does not mean that the name is
    // unknown.
    EXPECT_EQ(d->findEntryObject("b"), nullptr);

    zuSmartPointer<zuDirectory> dep = zuCreate<zuDirectory>();
    dep->setDirectoryName("dep.zub");
    d->addExternalDependency(dep);
    // Adding the same dependency twice keeps one, so the count below is 1 after three calls.
    d->addExternalDependency(dep);
    d->addExternalDependency(d); // never itself
    EXPECT_EQ(d->getExternalDependencyCount(), 1u);
    EXPECT_EQ(d->findExternalDependency("dep.zub"), dep.get());
    d->removeAll();
    EXPECT_EQ(d->getEntryCount() + d->getExternalDependencyCount() + d->getObjectCount(), 0u);
}

TEST_F(Directory, InfosAreFoundOrMadeByClassNameAndCachedOnesReleased) {
    zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory();
    EXPECT_EQ(zuResource::getSceneFileResource(), zuResource::getSceneFileResource());
    EXPECT_EQ(zuResource::getSceneFileResource()->getDirectory(zuResource::getSystemDirectoryName()), system);
    EXPECT_EQ(zuResource::getSceneFileResource()->getDirectory("other"), nullptr);
    zuSmartPointer<zuInfo> own = zuCreate<zuInfo>();
    system->appendObject(own);
    EXPECT_EQ(system->findInfo("zuInfo"), own.get());
    // The search accepts the named class and those derived from it, never a base: a plain zuInfo
    // does not answer for zuTestImageInfo.
    EXPECT_EQ(system->findInfo("zuTestImageInfo"), nullptr);
    zuInfo* made = system->findOrCreateInfo("zuTestImageInfo");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isOfExactType(zuTestImageInfo::getClassMeta()));
    // The second request finds the info made by the first and returns it, so no duplicate builds
    // up.
    EXPECT_EQ(system->findOrCreateInfo("zuTestImageInfo"), made);
    EXPECT_EQ(system->findInfo("zuInfo"), own.get()); // the first info of that class or derived
    // Only infos can be made, and only of known classes.
    EXPECT_EQ(system->findOrCreateInfo("zuTestNode"), nullptr);
    EXPECT_EQ(system->findOrCreateInfo("noSuchClass"), nullptr);
    // Releases only what findOrCreateInfo made. The pointer in made must not be used after this
    // call.
    zuResource::getSceneFileResource()->releaseCachedInfos();
    EXPECT_EQ(system->findInfo("zuTestImageInfo"), nullptr);
    EXPECT_EQ(system->findInfo("zuInfo"), own.get()); // not made on request: kept
    // The directory outlives this case, and an info left behind would be found by later searches.
    system->removeObject(own);
}

} // namespace
