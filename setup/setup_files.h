// Reading setup's own files: the setup.ini lookup, colour triples, the inverted product
// description and the header checks of a BMP file. Nothing here includes a platform header, so
// the same code builds natively for the fuzzers.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The product description taken from "kest.bin".
struct SetupInfoFields {
    char AppName[500];
    char Version[500];
    char ProviderName[500];
    char LicenseFile[1000]; // a file name without folder
};

// First occurrence of `key` (which carries its "=") anywhere in `text`; the value runs to the
// first "\r\n" after it or to the end. The buffer is cleared and gets at most size - 1 bytes of
// the value (a longer value is cut at that length). Answers whether the key was found.
bool FindIniValue(const char *text, const char *key, char *value, size_t size);

// "red,green,blue" in decimal; each component keeps its low 8 bits. A text without two commas
// leaves `rgb` alone and answers false. Each component is read from at most its first nine
// characters, so the number always fits.
bool ParseColorTriple(const char *text, uint8_t rgb[3]);

// Replaces every backslash-r pair written in a setup.ini value by a real line break (CR LF).
void ReplaceLineBreaks(char *text);

// Fills `info` from the bytes of "kest.bin" (still inverted). Answers false, with `info` cleared,
// when the description is damaged: a key missing, the keys out of order, or a value longer than
// its field.
bool ParseSetupInfo(const uint8_t *data, size_t length, SetupInfoFields *info);

// What the pixel data of a checked BMP file looks like.
struct BitmapLayout {
    int32_t width;
    int32_t height;       // negative for a top-down picture
    uint16_t bitCount;
    uint32_t colorCount;  // entries of the colour table (0 above 8 bits per pixel)
    uint32_t pixelOffset; // where the pixels start: right after the colour table
    uint32_t pixelBytes;  // bytes of pixel data to read (bfSize - bfOffBits)
};

enum { BitmapHeaderBytes = 14 + 40, BitmapMaxFileBytes = 64 * 1024 * 1024, BitmapMaxSide = 16384 };

// Checks the 54 header bytes of a BMP file of `fileSize` bytes: an uncompressed picture with a
// plain information header, 1, 4, 8, 16, 24 or 32 bits per pixel, a full colour table directly
// followed by the pixels, and sizes that the file really holds. Answers false for anything else.
bool CheckBitmapHeader(const uint8_t *header, size_t headerLength, uint64_t fileSize, BitmapLayout *layout);
