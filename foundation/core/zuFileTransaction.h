#pragma once
#include "foundation/core/zuExport.h"

#include <cstdio>
#include <string>
#include <vector>

// Files replaced together, as one set. Each is written into a temporary beside its target;
// commit() renames them onto their targets in the order they were added (so a file that names the
// others, such as a master scene, is added last), and only when every one was written completely.
// On any failure, and when the transaction goes without a commit, every temporary is removed and
// the files of the earlier set stay as they were.
//
// A temporary is named after its target, the writing process and a number, and is made with the
// permissions of the file it is to replace. A process killed while writing (by the file-size
// signal, say) leaves one behind: the next transaction that writes the same target removes it.
class ZU_CORE_API zuFileTransaction {
public:
    zuFileTransaction() = default;
    ~zuFileTransaction() { abort(); }
    zuFileTransaction(const zuFileTransaction&) = delete;
    zuFileTransaction& operator=(const zuFileTransaction&) = delete;

    // The infix between a target's name and its temporary's process number and count.
    static constexpr const char* kInfix = ".zutmp-";

    // A new, empty temporary for `target`, open for binary writing without a buffer of its own
    // (writers buffer). The transaction closes it. Null, with errno set, when it cannot be made;
    // the transaction has then failed.
    std::FILE* add(const std::string& target);
    // The same for writers that open files by name (an image library, a text dump): the temporary
    // is made, empty, and its name answered (empty, with errno set, when it cannot be made). The
    // caller writes it and closes it before the commit.
    std::string addByName(const std::string& target);
    // Marks the transaction failed (a file could not be written completely), with errno's reason.
    void fail(int error);
    bool hasFailed() const { return _error != 0; }
    // The reason of the first failure (an errno value), 0 while there is none.
    int getError() const { return _error; }
    // The target whose temporary failed first, when one did.
    const std::string& getFailedTarget() const { return _failedTarget; }
    // Whether each temporary is forced to the disk before the renames (default: no).
    void setSyncToDisk(bool on) { _sync = on; }

    // Closes the temporaries and renames them onto their targets, unless the transaction failed or
    // a temporary cannot be completed; answers whether every target was replaced. Renames within
    // one folder do not fail in practice; should one fail all the same, the temporaries not yet
    // renamed are removed.
    bool commit();
    // Removes every temporary; the targets stay as they were.
    void abort();

private:
    struct Entry {
        std::string target, temporary;
        std::FILE* file = nullptr;
    };
    void failOn(const Entry& e, int error);
    std::vector<Entry> _entries;
    std::string _failedTarget;
    int _error = 0;
    bool _sync = false;
};
