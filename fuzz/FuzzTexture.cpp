// Feeds arbitrary bytes to the texture record readers. The first byte picks the version the
// record is read with (-1 to 11, so both refused ends are reached); the rest is the record.
// A record that reads is written again and must read back to the same bytes, and its groove
// pattern must give facet normals at a few sample points in bounded time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZAttributeEx.h"
#include "FuzzSetUp.h"

namespace {

void CheckFacets(const FZAnisotropy& anisotropy)
{
    static const float positions[4][3] = {
        {0.0f, 0.0f, 0.0f}, {13.5f, -2.5f, 1.0f}, {-1e7f, 3e6f, 0.0f}, {0.5f, 1e9f, 0.0f}};
    static const FPackedNormal normals[3] = {{0, 0, 30000}, {18000, 0, 24000}, {0, 0, -30000}};
    const float centre[2] = {0.5f, 0.5f};
    for (const auto& pos : positions) {
        for (const FPackedNormal& normal : normals) {
            FPackedNormal out[2];
            anisotropy.GetFacetNormals(pos, normal, centre, out);
            for (const FPackedNormal& f : out) {
                const long long sum = (long long)f.x * f.x + (long long)f.y * f.y +
                                      (long long)f.z * f.z;
                if (sum > 900000000LL + 2000000LL) std::abort();
            }
        }
    }
}

}  // namespace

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
        CheckFacets(record.anisotropy);
    }

    FZAttributeEx image;
    FByteReader imageIn(body, bodySize);
    const int rcImage = image.ReadImage(imageIn);
    if (rcImage != 0 && rcImage != -6 && rcImage != -8) std::abort();
    // The fixed image also carries the unstored wavelength, angle and groove width.
    if (rcImage == 0) CheckFacets(image.anisotropy);
    return 0;
}
