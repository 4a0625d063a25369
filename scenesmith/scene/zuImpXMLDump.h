#pragma once
// The text dump of tree builders ("dumpXML"): what the writers and readers of each builder kind
// share. The dump goes to the scene graph builder's dump file (getFileXML) through the file's
// formatted print and comes back through its formatted scan.
//
// Writing: the call that finds the dump file closed opens it, and closes it when its element is
// complete; the file then replaces an earlier one only when every line was written (see zuFile).
//
// Reading: a dump is outside input. Every element is read whole before anything of it takes
// effect: a read that fails answers false with the file back where the element began, and nothing
// read reaches the scene: children are appended, transforms made and meshes put on the scene's
// delayed list only once the outermost read succeeded. Counts allocate nothing ahead (tables grow
// as their lines arrive), every index must lie inside its table and every Id be the line's own
// place, numbers must fit their types, and elements nest at most kMaxDepth deep.
#include "foundation/core/zuFile.h"
#include "scenesmith/scenesmithApi.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class zuImpSceneGraphBuilder;
struct zuImpXMLReadState;

class ZU_SCENESMITH_API zuImpXMLDump {
public:
    // Group elements nested deeper than this are refused.
    static constexpr int kMaxDepth = 512;

    // The text with every double quote replaced by an underscore (the dump quotes names).
    static std::string unquoted(const char* text);
    // Matches `text` as a scan format without conversions does, after any blanks: a blank in it
    // matches any run of blanks, line ends included (none too), other characters themselves. The
    // readers' scans start with a blank likewise: what is read is the text between the blanks, so
    // that a part which leaves its line end (a shader's) reads as well as one that takes it.
    static bool match(zuFile* file, const char* text);
    // A double quote, then every character up to the next double quote (consumed) or the end of
    // the file.
    static bool readQuoted(zuFile* file, std::string& text);
};

// Opens the dump file for one write when it is closed, and closes it (answering whether the whole
// file was written) when the write that opened it ends.
class ZU_SCENESMITH_API zuImpXMLWriteScope {
public:
    explicit zuImpXMLWriteScope(zuImpSceneGraphBuilder* root);
    ~zuImpXMLWriteScope();
    zuImpXMLWriteScope(const zuImpXMLWriteScope&) = delete;
    zuImpXMLWriteScope& operator=(const zuImpXMLWriteScope&) = delete;

    // The open dump file, or null (no root, or it cannot be opened).
    zuFile* file() const { return _file; }
    // Ends the write with `ok` (whether every line of this element was written); the scope that
    // opened the file closes it and adds whether it was complete.
    bool finish(bool ok);

private:
    zuSmartPointer<zuFile> _file;
    bool _opened = false;
};

// One element being read. The outermost scope of a read holds what takes effect once the whole
// read succeeded; every scope rewinds the file to where its element began when it fails.
class ZU_SCENESMITH_API zuImpXMLReadScope {
public:
    // `element` names the dump in reports. A null root is reported ("Scene graph builder is NULL,
    // cannot read ...") and the scope is not usable.
    zuImpXMLReadScope(zuImpSceneGraphBuilder* root, const char* element);
    ~zuImpXMLReadScope();
    zuImpXMLReadScope(const zuImpXMLReadScope&) = delete;
    zuImpXMLReadScope& operator=(const zuImpXMLReadScope&) = delete;

    // Whether the element may be read: a root, an open file, and not nested too deep.
    bool isUsable() const { return _file != nullptr; }
    zuFile* file() const { return _file; }
    zuImpSceneGraphBuilder* root() const { return _root; }
    // Done once the outermost read succeeded, in the order given.
    void later(std::function<void()> effect);
    // The element read: true.
    bool succeed();
    // The element did not read: back to where it began, false.
    bool fail();

    // The position where the read got furthest before a failure, for reports (-1: none).
    int64_t getFailurePosition() const;

private:
    zuImpSceneGraphBuilder* _root = nullptr;
    zuFile* _file = nullptr;
    zuImpXMLReadState* _state = nullptr;
    int64_t _start = -1;
    size_t _effectsMark = 0;
    bool _outermost = false;
    bool _done = false;
};
