// The string table: texts by id, registered by the program as it starts. A command's string is
// "status prompt\ntool tip"; either part may be empty.
#pragma once

#include "CString.h"
#include "WinDef.h"

#include <cstddef>

struct STRINGTABLEENTRY {
    UINT id;
    const char* text;
};

// Adds the entries (a later entry of the same id replaces the earlier); the texts are copied.
void RegisterStringTable(const STRINGTABLEENTRY* entries, size_t count);
// Copies the text of id into buffer (cut to size - 1 bytes at a character boundary) and returns
// the bytes copied; 0 when there is no such string. The instance is ignored.
int LoadStringA(void* instance, UINT id, LPSTR buffer, int size);
// The text of id, and whether it exists.
bool FindResourceString(UINT id, CString* text);
