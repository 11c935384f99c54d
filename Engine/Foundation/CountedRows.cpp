#include "CountedRows.h"

#include <cstring>

namespace {

bool Fill(void* to, int value, size_t bytes, double nsPerByte, bool whole)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    return ForCountedItems(
        bytes, 1, nsPerByte,
        [&](size_t at, size_t length) { std::memset(out + at, value, length); }, whole);
}

bool Copy(void* to, const void* from, size_t bytes, double nsPerByte, bool whole)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    const unsigned char* in = static_cast<const unsigned char*>(from);
    return ForCountedItems(
        bytes, 1, nsPerByte,
        [&](size_t at, size_t length) { std::memcpy(out + at, in + at, length); }, whole);
}

}  // namespace

bool CountedFill(void* to, int value, size_t bytes, double nsPerByte)
{
    return Fill(to, value, bytes, nsPerByte, false);
}

bool CountedCopy(void* to, const void* from, size_t bytes, double nsPerByte)
{
    return Copy(to, from, bytes, nsPerByte, false);
}

bool CountedFillAll(void* to, int value, size_t bytes, double nsPerByte)
{
    return Fill(to, value, bytes, nsPerByte, true);
}

bool CountedCopyAll(void* to, const void* from, size_t bytes, double nsPerByte)
{
    return Copy(to, from, bytes, nsPerByte, true);
}
