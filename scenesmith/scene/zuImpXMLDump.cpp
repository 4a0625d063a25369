#include "scenesmith/scene/zuImpXMLDump.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <algorithm>

// What one read of a dump keeps until it ends.
struct zuImpXMLReadState {
    std::vector<std::function<void()>> effects;
    int depth = 0;
    int64_t furthest = -1;
};

namespace {
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
} // namespace

std::string zuImpXMLDump::unquoted(const char* text) {
    std::string s = text ? text : "";
    std::replace(s.begin(), s.end(), '"', '_');
    return s;
}

bool zuImpXMLDump::match(zuFile* file, const char* text) {
    // Blanks are skipped by the scan itself, so that both agree on what a blank is; blanks before
    // the text are skipped as well, since the part before may have left its line end.
    file->scan(" ");
    for (const char* p = text; *p;) {
        if (isBlank(static_cast<unsigned char>(*p))) {
            file->scan(" ");
            while (*p && isBlank(static_cast<unsigned char>(*p))) ++p;
            continue;
        }
        const int c = file->readChar();
        if (c != static_cast<unsigned char>(*p)) {
            // Put back what did not match, so that the next read starts there.
            if (c != EOF) file->rewind(file->savePosition() - 1);
            return false;
        }
        ++p;
    }
    return true;
}

bool zuImpXMLDump::readQuoted(zuFile* file, std::string& text) {
    text.clear();
    if (file->readChar() != '"') return false;
    for (int c; (c = file->readChar()) != EOF && c != '"';) text.push_back(static_cast<char>(c));
    return true;
}

// ---- writing ------------------------------------------------------------------------------------

zuImpXMLWriteScope::zuImpXMLWriteScope(zuImpSceneGraphBuilder* root) {
    if (!root) return;
    zuFile* f = root->getFileXML();
    if (!f) return;
    if (!f->isOpen()) {
        if (!f->open()) return;
        _opened = true;
    }
    _file = f;
}

zuImpXMLWriteScope::~zuImpXMLWriteScope() {
    if (_opened && _file) _file->discard();
}

bool zuImpXMLWriteScope::finish(bool ok) {
    if (!_file) return false;
    ok = ok && !_file->hasWriteFailed();
    if (_opened) {
        _opened = false;
        if (ok) return _file->close();
        _file->discard();
    }
    return ok;
}

// ---- reading ------------------------------------------------------------------------------------

zuImpXMLReadScope::zuImpXMLReadScope(zuImpSceneGraphBuilder* root, const char* element) : _root(root) {
    if (!root) {
        zuReportError("Scene graph builder is NULL, cannot read %s", element ? element : "");
        return;
    }
    _state = root->getXMLReadState();
    if (!_state) {
        _state = new zuImpXMLReadState;
        root->setXMLReadState(_state);
        _outermost = true;
    }
    ++_state->depth;
    _effectsMark = _state->effects.size();
    zuFile* f = root->getFileXML();
    if (_state->depth > zuImpXMLDump::kMaxDepth || !f || !f->isOpen()) return;
    _file = f;
    _start = f->savePosition();
}

zuImpXMLReadScope::~zuImpXMLReadScope() {
    if (!_state) return;
    if (!_done) fail();
    --_state->depth;
    if (!_outermost) return;
    _root->setXMLReadState(nullptr);
    delete _state;
}

void zuImpXMLReadScope::later(std::function<void()> effect) {
    if (_state) _state->effects.push_back(std::move(effect));
}

bool zuImpXMLReadScope::succeed() {
    if (!_file || _done) return false;
    _done = true;
    if (_outermost) {
        // Effects may read dumps of their own (a mesh validated at once): they start afresh.
        std::vector<std::function<void()>> effects;
        effects.swap(_state->effects);
        _root->setXMLReadState(nullptr);
        for (auto& e : effects) e();
        _root->setXMLReadState(_state);
    }
    return true;
}

bool zuImpXMLReadScope::fail() {
    if (_done) return false;
    _done = true;
    if (_file) {
        _state->furthest = std::max(_state->furthest, _file->savePosition());
        _file->rewind(_start);
    }
    // What the element's parts already read is dropped with it.
    if (_state) _state->effects.resize(_effectsMark);
    return false;
}

int64_t zuImpXMLReadScope::getFailurePosition() const { return _state ? _state->furthest : -1; }
