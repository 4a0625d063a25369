// The shader catalogue: factories with their inputs and properties, filled from code and from
// catalogue files into the system directory's "zuShaderInfo", with the empty shader always there.
#include "foundation/sg/zuShaderFactory.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuResource.h"
#include "foundation/sg/zuSg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// The manager's state is static and outlives a test, so it is emptied on both sides of each one.
class ShaderCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        zuIniShaderManager::removeAll();
    }
    void TearDown() override {
        zuIniShaderManager::removeAll();
        // Removing the sources leaves the shared catalogue as last built; the refresh rebuilds it
        // so that no test factory stays listed for later tests.
        zuIniShaderManager::refreshFactoryList();
    }
    static zuSmartPointer<zuShaderFactory> factory(const char* name) {
        zuSmartPointer<zuShaderFactory> f = zuCreate<zuShaderFactory>(zuGetMemoryPool("Shader"));
        f->setName(name);
        return f;
    }
    // Returns the names in list order, so the comparisons below check the order as well as the
    // content.
    static std::vector<std::string> names() {
        std::vector<std::string> n;
        for (zuShaderFactory* f : *zuIniShaderManager::getShaderInfo()->getFactoryList())
            n.push_back(f->getName());
        return n;
    }
    zuReportCapture _capture;
};

TEST_F(ShaderCatalogue, AFactoryKeepsItsInputsInOrderAndItsProperties) {
    zuSmartPointer<zuShaderFactory> f = factory("Plastic");
    EXPECT_EQ(f->addAttribute("shininess", "float"), 0);
    EXPECT_EQ(f->addAttribute("tint", "vec4f"), 1);
    // Returns the existing index 0, and the count stays at 2, so indices handed out earlier remain
    // valid.
    EXPECT_EQ(f->addAttribute("shininess", "int"), 0); // an input of that name changes its type
    EXPECT_EQ(f->addAttribute("", "float"), -1);
    EXPECT_EQ(f->addAttribute(nullptr, "float"), -1);
    ASSERT_EQ(f->getAttrCount(), 2);
    EXPECT_STREQ(f->getAttrName(1), "tint");
    EXPECT_STREQ(f->getAttrType(0), "int");
    EXPECT_EQ(f->getAttrName(2), nullptr);
    EXPECT_EQ(f->getAttrType(-1), nullptr);
    EXPECT_EQ(f->findAttr("tint"), 1);
    EXPECT_EQ(f->findAttr("gloss"), -1);

    f->setProperty("shininess.default", "20");
    // The second call replaces the value and the empty key is ignored, which leaves one property.
    f->setProperty("shininess.default", "30");
    f->setProperty("", "ignored");
    EXPECT_EQ(f->getPropertyCount(), 1);
    EXPECT_STREQ(f->getProperty("shininess.default").text(), "30");
    // A missing property or a null key gives an empty text, while a missing input's name or type
    // gives null.
    EXPECT_TRUE(f->getProperty("shininess.name").isEmpty());
    EXPECT_TRUE(f->getProperty(nullptr).isEmpty());
}

TEST_F(ShaderCatalogue, TheSystemCatalogueComesFromCodeAndFilesWithTheEmptyShader) {
    const std::string file = ::testing::TempDir() + "shaders.ini";
    {
        std::ofstream out(file);
        // A section names a shader, and a plain key in it is an input with its type. A dotted key
        // is a property of that input, so Plastic has four lines but two inputs.
        out << "[Plastic]\nshininess = float\nshininess.default = 20\nshininess.name = How sharp\n"
               "tint = vec4f\n[Water]\nwaves = int\n";
    }
    zuSmartPointer<zuShaderFactory> coded = factory("Coded");
    zuIniShaderManager::registerFactory(coded);
    zuIniShaderManager::registerFactory(coded); // once
    zuIniShaderManager::registerFactory(nullptr);
    zuIniShaderManager::addCatalogueFile(file.c_str());
    zuIniShaderManager::addCatalogueFile(file.c_str());
    zuIniShaderManager::refreshFactoryList();
    // Factories from code come first, then those from the file in the order of its sections, and
    // the empty shader last. Registering the factory and adding the file twice does not repeat
    // them.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Coded", "Plastic", "Water", zuShaderInfo::kEmptyShaderName}));
    zuShaderInfo* info = zuIniShaderManager::getShaderInfo();
    EXPECT_EQ(zuResource::getSceneFileResource()->getSystemDirectory()->findInfo("zuShaderInfo"), info);
    const zuShaderFactory* plastic = info->findFactory("Plastic");
    ASSERT_NE(plastic, nullptr);
    ASSERT_EQ(plastic->getAttrCount(), 2);
    EXPECT_STREQ(plastic->getAttrName(1), "tint");
    EXPECT_STREQ(plastic->getAttrType(0), "float");
    EXPECT_STREQ(plastic->getProperty("shininess.name").text(), "How sharp");

    // A rescan reads the files again: an edit shows; a file gone is reported and leaves the rest.
    {
        // Opening the stream again truncates the file, so Water and the tint input are gone from
        // it and must be gone from the catalogue after the rescan.
        std::ofstream out(file);
        out << "[Plastic]\nshininess = double\n";
    }
    zuIniShaderManager::refreshFactoryList();
    EXPECT_EQ(names(), (std::vector<std::string>{"Coded", "Plastic", zuShaderInfo::kEmptyShaderName}));
    // The info pointer taken before the rescan is still used here: a refresh changes the contents
    // of the same object.
    EXPECT_STREQ(info->findFactory("Plastic")->getAttrType(0), "double");
    // The path stays registered although the file is deleted, so the next refresh fails to read
    // it. Clearing the capture first makes that failure the single report expected.
    std::remove(file.c_str());
    _capture.clear();
    EXPECT_TRUE(zuIniShaderManager::unregisterFactory(coded));
    // A second removal finds nothing and returns false.
    EXPECT_FALSE(zuIniShaderManager::unregisterFactory(coded));
    zuIniShaderManager::refreshFactoryList();
    EXPECT_EQ(names(), (std::vector<std::string>{zuShaderInfo::kEmptyShaderName}));
    ASSERT_EQ(_capture.reports().size(), 1u);
    EXPECT_NE(_capture.reports()[0].find("shaders.ini"), std::string::npos) << _capture.reports()[0];

    // A registered factory of the empty shader's name stands for it.
    zuIniShaderManager::removeAll();
    zuSmartPointer<zuShaderFactory> empty = factory(zuShaderInfo::kEmptyShaderName);
    zuIniShaderManager::registerFactory(empty);
    zuIniShaderManager::refreshFactoryList();
    // One entry, and the very object registered, so the refresh must not add a built-in empty
    // shader beside it.
    ASSERT_EQ(info->getFactoryList()->getCount(), 1u);
    EXPECT_EQ(info->getFactoryList()->get(0), empty.get());
}

} // namespace
