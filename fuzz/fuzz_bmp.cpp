// Fuzzes the BMP header checks: whatever they accept must be readable from the file as setup
// reads it (colour table after the headers, then the pixel bytes), and the pixel data must cover
// every row that the bitmap creation will read.
#include "setup_files.h"

#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BitmapLayout layout;
    if (!CheckBitmapHeader(data, size, size, &layout))
        return 0;
    uint64_t table = 4ull * layout.colorCount;
    if (BitmapHeaderBytes + table != layout.pixelOffset || (uint64_t)layout.pixelOffset + layout.pixelBytes > size)
        abort();
    uint64_t stride = (((uint64_t)layout.width * layout.bitCount + 31) / 32) * 4;
    uint64_t rows = layout.height < 0 ? (uint64_t) - (int64_t)layout.height : (uint64_t)layout.height;
    if (stride * rows > layout.pixelBytes)
        abort();
    // Read exactly as LoadBitmapFile does, into buffers of exactly those sizes.
    uint8_t *colors = (uint8_t *)malloc(table ? table : 1);
    uint8_t *pixels = (uint8_t *)malloc(layout.pixelBytes ? layout.pixelBytes : 1);
    memcpy(colors, data + BitmapHeaderBytes, table);
    memcpy(pixels, data + layout.pixelOffset, layout.pixelBytes);
    volatile uint8_t sink = 0;
    for (uint64_t r = 0; r < rows; ++r)
        sink ^= pixels[r * stride + stride - 1]; // the last byte of each row the bitmap creation reads
    free(pixels);
    free(colors);
    return 0;
}
