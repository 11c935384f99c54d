// Feeds arbitrary bytes to the texture record readers. The first byte picks the version the
// record is read with (-1 to 11, so both refused ends are reached); the rest is the record.
// A record that reads is written again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZAttributeEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int version = data[0] % 13 - 1;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;

    FZAttributeEx record;
    FByteReader in(body, bodySize);
    const int rc = record.Read(in, version);
    if (rc != 0 && rc != -6 && rc != -8 && rc != -9) std::abort();
    if (rc == 0) {
        if (record.anisotropy.waveCount < 1) std::abort();
        std::vector<uint8_t> bytes;
        FByteWriter out(bytes);
        if (record.Write(out, version) != 0) std::abort();
        FZAttributeEx again;
        FByteReader back(bytes);
        if (again.Read(back, FZAttributeEx::kCurrentVersion) != 0 || back.Remaining() != 0)
            std::abort();
        std::vector<uint8_t> bytes2;
        FByteWriter out2(bytes2);
        again.Write(out2, -1);
        if (bytes2 != bytes) std::abort();
    }

    FZAttributeEx image;
    FByteReader imageIn(body, bodySize);
    const int rcImage = image.ReadImage(imageIn);
    if (rcImage != 0 && rcImage != -6 && rcImage != -8) std::abort();
    return 0;
}
