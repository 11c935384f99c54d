#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <ctime>

#include "FAtomicFile.h"
#include "WorkCount.h"

namespace {

// libpng reports errors through this handler; jumping back to WritePngStream turns them into a
// status code instead of the library's default of printing and aborting.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnPngWarning(png_structp, png_const_charp) {}

// The rows are encoded in bands counted as they go, so that a large picture's encoding (every
// filter tried on every row, the strongest compression) keeps the program's windows live and can
// be stopped; what a byte of a row costs to filter, compress and write.
constexpr int kPngBandRows = 16;
constexpr double kPngNsPerByte = 15.0;

// Everything between setjmp and the jump is libpng's C code; no object with a destructor lives in
// this frame, so the jump skips nothing.
int WritePngStream(FILE* file, int colourType, uchar** rows, int width, int height)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -7;
    }
    png_init_io(png, file);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_set_gAMA(png, info, 1.0 / 2.2);
    png_time stamp;
    png_convert_from_time_t(&stamp, std::time(nullptr));
    png_set_tIME(png, info, &stamp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint64_t rowBytes = static_cast<uint64_t>(width) *
                              (colourType == PNG_COLOR_TYPE_GRAY ? 1u
                               : colourType == PNG_COLOR_TYPE_RGB ? 3u
                                                                  : 4u);
    for (int y = 0; y < height; ++y) {
        if (y % kPngBandRows == 0) {
            const int band = height - y < kPngBandRows ? height - y : kPngBandRows;
            if (!CountWork(rowBytes * static_cast<uint64_t>(band), kPngNsPerByte)) {
                png_destroy_write_struct(&png, &info);
                return kWorkBoundCode;
            }
        }
        png_write_row(png, rows[y]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

int WritePngFile(const char* path, int colourType, uchar** rows, int width, int height)
{
    if (colourType != PNG_COLOR_TYPE_GRAY && colourType != PNG_COLOR_TYPE_RGB &&
        colourType != PNG_COLOR_TYPE_RGB_ALPHA)
        return -4;
    if (!rows || width <= 0 || height <= 0) return -4;
    for (int y = 0; y < height; ++y)
        if (!rows[y]) return -4;
    FAtomicFile file;
    if (file.Open(path) != 0) return -5;
    const int rc = WritePngStream(file.GetFile(), colourType, rows, width, height);
    if (rc != 0) return rc;
    return file.Commit();
}
