// Fuzz target for the BMP readers: the bytes as a packed DIB (the clipboard's form), as a whole
// BMP file, and as a file read for a thumbnail, whole and in part. Whatever is accepted is then
// read back pixel by pixel and converted to 24 bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FDib.h"
#include "FuzzSetUp.h"

namespace {

void Exercise(FDib& dib)
{
    uchar r, g, b;
    for (int y = 0; y < dib.GetHeight(); y += 1 + dib.GetHeight() / 8)
        for (int x = 0; x < dib.GetWidth(); x += 1 + dib.GetWidth() / 8)
            dib.GetPixel(x, y, &r, &g, &b);
    dib.ConvertTo24Bit();
    dib.GetMeanColor(dib.GetWidth() / 2, dib.GetHeight() / 2, 3, &r, &g, &b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FDib fromDib;
    if (fromDib.FromPackedDibBytes(data, size) == 0) Exercise(fromDib);

    if (size > 0) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (file) {
            FDib fromFile;
            if (fromFile.LoadBmpStream(file) == 0) Exercise(fromFile);
            for (const bool whole : {true, false}) {
                FDib thumbnail;
                if (thumbnail.LoadReducedBmpStream(file, 5, 3, whole) == 0) Exercise(thumbnail);
            }
            std::fclose(file);
        }
    }
    return 0;
}
