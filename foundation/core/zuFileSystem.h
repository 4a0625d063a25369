#pragma once
// File access shared by the readers and writers of the foundation: opening only regular files,
// and replacing a file through a temporary beside it.
#include "foundation/core/zuExport.h"

#include <cstdio>
#include <string>

// Opens `name` for binary reading when it is a regular file. Answers null and sets `why` to the
// reason otherwise ("not a regular file" for a folder, a FIFO or a device). Nothing that could
// block, such as a FIFO without a writer, is ever opened for good: the file is opened without
// waiting and checked again once open, so a path swapped between the check and the open is
// refused too.
ZU_CORE_API std::FILE* zuOpenRegularFile(const char* name, const char*& why);
// The same for any standard fopen mode ("r", "wb", "a+", ...): a file the mode creates is created
// as fopen would; a path that is there and is not a regular file is never opened.
ZU_CORE_API std::FILE* zuOpenRegularFile(const char* name, const char* how, const char*& why);

// Creates a new, empty file beside `target`, named target + infix + a unique suffix, exclusively
// (no existing file is touched) and for writing; the name is put in `tmpName`. When `target`
// exists the new file takes its permission bits, so that renaming it over the target keeps them;
// otherwise it gets the usual ones (0666 less the umask). With `readable` it is opened for reading
// as well. Answers the descriptor, or -1 with errno set.
ZU_CORE_API int zuCreateReplacementFile(const std::string& target, const char* infix, std::string& tmpName,
                                        bool readable = false);

// Removes the temporaries that zuCreateReplacementFile made beside `target` (with this infix) for
// processes that no longer run: a writer killed half way leaves one behind. Temporaries of this
// process and of live ones are left alone.
ZU_CORE_API void zuRemoveStaleTemporaries(const std::string& target, const char* infix);
