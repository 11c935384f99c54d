// PNG output through libpng: rendered pictures as 8-bit grey, RGB or RGBA files with all row
// filters, the strongest compression, a gamma of 1/2.2 and the time of writing. The file is written
// beside its target and renamed into place once complete.
#pragma once

typedef unsigned char uchar;

// rows[0] is the top row, each width × (1, 3 or 4) bytes for colourType 0, 2 or 6. 0; -4 for a
// bad argument; -5 when the file cannot be created; -1 when libpng's structures cannot be had;
// -7 when libpng or the file system fails while writing; kWorkBoundCode when the work count
// stopped the encoding (WorkCount.h). On any failure nothing is written and an older file stays.
int WritePngFile(const char* path, int colourType, uchar** rows, int width, int height);
