#include "CountedRows.h"

#include <cstring>

bool CountedFill(void* to, int value, size_t bytes, double nsPerByte)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    return ForCountedItems(bytes, 1, nsPerByte, [&](size_t at, size_t length) {
        std::memset(out + at, value, length);
    });
}

bool CountedCopy(void* to, const void* from, size_t bytes, double nsPerByte)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    const unsigned char* in = static_cast<const unsigned char*>(from);
    return ForCountedItems(bytes, 1, nsPerByte, [&](size_t at, size_t length) {
        std::memcpy(out + at, in + at, length);
    });
}
