/*
 * Clears a scene file's object table on reset and registers the classes scene files need.
 */
#include "foundation/core/zuZUBFile.h"

#include "foundation/core/zuFile.h"
#include "foundation/core/zuObjectStringMap.h"
#include "foundation/core/zuResource.h"

ZU_IMPLEMENT_CLASS(zuZUBFile)

void zuZUBFile::userResetFields() {
    zuDirectory::userResetFields();
    // Only the table goes here: the file name and the load and sync options survive a reset.
    _table.clear();
    _hasTable = false;
}

void zuArkRegisterForZUBFiles() {
    zuInfo::arkRegister();
    zuInfoList::arkRegister();
    zuDirectoryEntry::arkRegister();
    zuObjectEntry::arkRegister();
    zuDirectoryEntryList::arkRegister();
    zuDirectory::arkRegister();
    zuDirectoryList::arkRegister();
    zuZUBFile::arkRegister();
    zuFile::arkRegister();
    zuResource::arkRegister();
    zuObjectStringMap::arkRegister();
}
