/*
 * Keeps string resources in one process-wide map by id: a table must be registered before look-ups
 * find its texts.
 */
#include "StringTable.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<UINT, std::string>& Strings()
{
    // Built on first use, so that even a static initialiser can register a table.
    static std::map<UINT, std::string> strings;
    return strings;
}

}  // namespace

void RegisterStringTable(const STRINGTABLEENTRY* entries, size_t count)
{
    if (!entries) return;
    // An id registered again takes the newer text.
    for (size_t i = 0; i < count; ++i) Strings()[entries[i].id] = entries[i].text ? entries[i].text : "";
}

bool FindResourceString(UINT id, CString* text)
{
    const auto it = Strings().find(id);
    if (it == Strings().end()) return false;
    if (text) *text = it->second.c_str();
    return true;
}

int LoadStringA(void*, UINT id, LPSTR buffer, int size)
{
    const auto it = Strings().find(id);
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (it == Strings().end()) return 0;
    // With size 3, "aé" (61 C3 A9) starts at n = 2 and is cut back to 1.
    size_t n = std::min(it->second.size(), size_t(size - 1));
    // Never end inside a UTF-8 sequence.
    while (n > 0 && n < it->second.size() && (static_cast<unsigned char>(it->second[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = 0;
    return int(n);
}
