#include "FaceText.h"

#include <cstring>

void CopyFaceName(char* face, std::size_t size, const char* text)
{
    if (!face || size == 0) return;
    std::memset(face, 0, size);
    if (!text) return;
    std::size_t length = std::strlen(text);
    if (length > size - 1) {
        length = size - 1;
        // Step back over continuation bytes (10xxxxxx) to the lead byte of the cut character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(face, text, length);
}

bool ParseFontHeight(const char* text, int& value)
{
    if (!text) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p < '0' || *p > '9') return false;
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // The font's height is an int: a larger number is no size at all.
        if (number > 2147483647LL) return false;
    }
    value = static_cast<int>(number);
    return true;
}
