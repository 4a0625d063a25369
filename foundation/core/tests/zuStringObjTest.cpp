/*
 * Checks the editing, formatting and file-name operations of a string object and how its text
 * relates to the reflected _buffer field. The object works on a live text; the buffer may lag
 * behind it until preFileWrite or flush brings it up to date, while a text set through reflection
 * becomes the live text at once. Each test gets a fresh, empty object from the fixture.
 */
#include "foundation/core/zuStringObj.h"
#include "foundation/core/zuCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StringObj : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        s = zuCreate<zuStringObj>();
    }
    zuSmartPointer<zuStringObj> s;
};

TEST_F(StringObj, EditsTheText) {
    EXPECT_TRUE(s->isEmpty());
    EXPECT_STREQ(s->get(), "");
    s->set("scene");
    s->append(".");
    s->append(std::string_view("zub"));
    s->append('!');
    EXPECT_STREQ(s->c_str(), "scene.zub!");
    s->insertBefore("my ");
    // The index gives the place: 2 puts the dash after "my", and 1000, past the end, appends.
    s->insertBefore("-", 2);
    s->insertBefore("?", 1000);
    EXPECT_STREQ(s->get(), "my- scene.zub!?");
    s->set(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s->isEmpty());
    s->set(" \t padded \r\n");
    s->trimSpace();
    EXPECT_STREQ(s->get(), "padded");
    s->set(" \t ");
    s->trimSpace();
    EXPECT_TRUE(s->isEmpty());
    // Runs of blanks and tabs separate the tokens and yield no empty ones.
    s->set("  Tx5   Ry90\tS2 ");
    EXPECT_EQ(s->tokenize(), (std::vector<std::string>{"Tx5", "Ry90", "S2"}));
}

TEST_F(StringObj, PrintfFormatsAnyLength) {
    s->printf("%d frames at %.1f ms: %s", 3, 16.5, "ok");
    EXPECT_STREQ(s->get(), "3 frames at 16.5 ms: ok");
    std::string longText(5000, 'x');
    // The result has 5002 characters, more than a modest fixed buffer would hold, and must come
    // out whole.
    s->printf("<%s>", longText.c_str());
    EXPECT_EQ(s->str(), "<" + longText + ">");
    s->printf("%s", "");
    EXPECT_TRUE(s->isEmpty());
}

TEST_F(StringObj, FileNameEdits) {
    struct Case {
        const char* name;
        const char* appendedZub; // appendExtension(".zub")
        const char* noDirectory; // removeDirectory()
        const char* noExtension; // removeExtension()
        const char* directory;   // keepDirectory()
    } cases[] = {
        {"c:/out/scene.zub", "c:/out/scene.zub", "scene.zub", "c:/out/scene", "c:/out"},
        {"c:\\out\\scene", "c:\\out\\scene.zub", "scene", "c:\\out\\scene", "c:\\out"},
        {"out/sub\\mixed.tar.gz", "out/sub\\mixed.tar.gz.zub", "mixed.tar.gz", "out/sub\\mixed.tar",
         "out/sub"},
        {"scene.zub", "scene.zub", "scene.zub", "scene", ""},
        {"/scene.zub", "/scene.zub", "scene.zub", "/scene", "/"},
        {"dir.d/file", "dir.d/file.zub", "file", "dir.d/file", "dir.d"},
        {"home/.profile", "home/.profile.zub", ".profile", "home/.profile", "home"},
        {"out//", "out//.zub", "", "out//", "out"},
        {"", ".zub", "", "", ""},
        {"scene.ZUB", "scene.ZUB.zub", "scene.ZUB", "scene", ""},
    };
    // Each edit works in place, so the name is set again before the next one. The rows fix the
    // edge cases: the last separator of either kind ends the directory, only the last extension
    // goes (mixed.tar.gz gives mixed.tar), a leading dot as in .profile starts no extension, and
    // appending compares case, so scene.ZUB becomes scene.ZUB.zub.
    for (const Case& c : cases) {
        s->set(c.name);
        s->appendExtension(".zub");
        EXPECT_STREQ(s->get(), c.appendedZub) << c.name;
        s->set(c.name);
        s->removeDirectory();
        EXPECT_STREQ(s->get(), c.noDirectory) << c.name;
        s->set(c.name);
        s->removeExtension();
        EXPECT_STREQ(s->get(), c.noExtension) << c.name;
        s->set(c.name);
        s->keepDirectory();
        EXPECT_STREQ(s->get(), c.directory) << c.name;
    }
    s->set("scene");
    s->appendExtension("zub");
    EXPECT_STREQ(s->get(), "scene.zub") << "the dot is added when the extension lacks it";
    // The extension is already there, so a second call changes nothing.
    s->appendExtension("zub");
    EXPECT_STREQ(s->get(), "scene.zub");
}

TEST_F(StringObj, ReflectedBufferFollowsTheText) {
    zuMetaField* buffer = zuStringObj::getk_buffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->isWritten());

    s->set("edited");
    s->preFileWrite();
    EXPECT_EQ(buffer->getAsString(s), "edited");

    // A text stored through reflection (as a file reader or a settings reader does) becomes the content.
    ASSERT_TRUE(buffer->setByString(s, "from outside"));
    EXPECT_STREQ(s->get(), "from outside");
    s->append("!");
    s->flush();
    EXPECT_EQ(buffer->getAsString(s), "from outside!");

    // Copies carry the current text even when _buffer lags behind it.
    s->set("latest");
    zuSmartPointer<zuObject> copy = s->createCopy();
    zuStringObj* c = zuCast<zuStringObj>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->get(), "latest");
    // Both are flushed before comparing, so that neither _buffer lags behind its text.
    c->flush();
    s->flush();
    EXPECT_TRUE(c->isAlikeShallow(s));
    c->append("x");
    c->flush();
    EXPECT_FALSE(c->isAlikeShallow(s));

    s->resetFields();
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(buffer->getAsString(s), "");
}

} // namespace
