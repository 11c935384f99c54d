// Feeds arbitrary bytes to the texture file reader. A file that reads must write and read back to
// the same bytes; one that fails must leave the record as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FuzzSetUp.h"

namespace {

std::vector<uint8_t> File(const FZAttributeEx& a)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    if (WriteTextureFile(out, a) != 0) std::abort();
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FZAttributeEx attribute;
    attribute.emission = 0.5f;
    attribute.thickness = 9.0f;
    const std::vector<uint8_t> before = File(attribute);
    FByteReader in(data, size);
    const int rc = ReadTextureFile(in, attribute);
    if (rc != 0 && rc != -6 && rc != -8 && rc != -9) std::abort();
    if (rc != 0) {
        if (File(attribute) != before || attribute.thickness != 9.0f) std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = File(attribute);
    FZAttributeEx again;
    FByteReader back(written);
    if (ReadTextureFile(back, again) != 0 || back.Remaining() != 0) std::abort();
    if (File(again) != written) std::abort();
    return 0;
}
