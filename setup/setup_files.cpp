// The parsers behind setup.ini, kest.bin and setup.bmp (no platform headers; see setup_files.h).
#include "setup_files.h"

#include <stdlib.h>
#include <string.h>

bool FindIniValue(const char *text, const char *key, char *value, size_t size)
{
    if (!text || !key || !*key)
        return false;
    const char *hit = strstr(text, key);
    if (!hit)
        return false;
    const char *start = hit + strlen(key);
    const char *end = strstr(start, "\r\n");
    size_t length = end ? (size_t)(end - start) : strlen(start);
    if (value && size) {
        memset(value, 0, size);
        if (length > size - 1)
            length = size - 1;
        memcpy(value, start, length);
    }
    return true;
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decimal conversion of [begin, end): blanks, an optional sign, digits up to the first other
// character. The caller keeps the span short enough for the value to fit.
long ConvertDecimal(const char *begin, const char *end)
{
    const char *p = begin;
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long n = 0;
    while (p < end && *p >= '0' && *p <= '9')
        n = n * 10 + (*p++ - '0');
    return negative ? -n : n;
}

uint8_t Component(const char *begin, const char *end)
{
    if (end - begin > 9)
        end = begin + 9;
    return (uint8_t)((unsigned long)ConvertDecimal(begin, end) & 0xFF);
}

} // namespace

bool ParseColorTriple(const char *text, uint8_t rgb[3])
{
    if (!text)
        return false;
    const char *first = strchr(text, ',');
    if (!first)
        return false;
    const char *second = strchr(first + 1, ',');
    if (!second)
        return false;
    rgb[0] = Component(text, first);
    rgb[1] = Component(first + 1, second);
    rgb[2] = Component(second + 1, second + 1 + strlen(second + 1));
    return true;
}

void ReplaceLineBreaks(char *text)
{
    if (!text)
        return;
    for (char *p = text; p[0] && p[1]; ++p) {
        if (p[0] == '\\' && p[1] == 'r') {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
    }
}

namespace {

// The value after `key` up to two characters before the first `endKey`, both searched from the
// start of the text, copied into a field of `size` bytes. False when either key is missing, the
// end lies before the start, or the value does not fit.
bool TakeValue(const char *text, const char *key, const char *endKey, char *field, size_t size)
{
    memset(field, 0, size);
    const char *hit = strstr(text, key);
    const char *stop = strstr(text, endKey);
    if (!hit || !stop)
        return false;
    const char *start = hit + strlen(key);
    if (stop - text < 2)
        return false;
    const char *end = stop - 2;
    if (end < start)
        return false;
    size_t length = (size_t)(end - start);
    if (length > size - 1)
        return false;
    memcpy(field, start, length);
    return true;
}

} // namespace

bool ParseSetupInfo(const uint8_t *data, size_t length, SetupInfoFields *info)
{
    memset(info, 0, sizeof *info);
    if (!data || length > 16 * 1024 * 1024)
        return false;
    // The file's bytes inverted, with two zero bytes after them.
    char *text = (char *)malloc(length + 2);
    if (!text)
        return false;
    for (size_t i = 0; i < length; ++i)
        text[i] = (char)(uint8_t)~data[i];
    text[length] = text[length + 1] = 0;

    char license[1000];
    bool ok = TakeValue(text, "CEAppName=", "Version", info->AppName, sizeof info->AppName) &&
              TakeValue(text, "Version=", "ProviderName", info->Version, sizeof info->Version) &&
              TakeValue(text, "ProviderName=", "ProjectDirectory", info->ProviderName, sizeof info->ProviderName) &&
              TakeValue(text, "LicenseAgreement=", "DefaultFolder=", license, sizeof license);
    free(text);
    if (!ok) {
        memset(info, 0, sizeof *info);
        return false;
    }
    const char *name = license[0] ? license : "License.txt";
    const char *slash = strrchr(name, '\\');
    if (slash)
        name = slash + 1;
    memcpy(info->LicenseFile, name, strlen(name) + 1);
    return true;
}

namespace {

uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t U16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

} // namespace

bool CheckBitmapHeader(const uint8_t *header, size_t headerLength, uint64_t fileSize, BitmapLayout *layout)
{
    if (!header || headerLength < BitmapHeaderBytes || fileSize < BitmapHeaderBytes || fileSize > BitmapMaxFileBytes)
        return false;
    if (header[0] != 'B' || header[1] != 'M')
        return false;
    uint32_t fileBytes = U32(header + 2), offBits = U32(header + 10);
    const uint8_t *info = header + 14;
    uint32_t infoSize = U32(info);
    int32_t width = (int32_t)U32(info + 4), height = (int32_t)U32(info + 8);
    uint16_t planes = U16(info + 12), bitCount = U16(info + 14);
    uint32_t compression = U32(info + 16);
    if (infoSize != 40 || planes != 1 || compression != 0 /* BI_RGB */)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    if (width <= 0 || width > BitmapMaxSide || height == 0 || height < -BitmapMaxSide || height > BitmapMaxSide)
        return false;
    uint32_t colors = bitCount <= 8 ? 1u << bitCount : 0;
    // The pixels follow the full colour table directly; the data must cover every row.
    if (offBits != BitmapHeaderBytes + 4 * colors)
        return false;
    if (fileBytes > fileSize || fileBytes < offBits)
        return false;
    uint64_t stride = (((uint64_t)width * bitCount + 31) / 32) * 4;
    uint64_t rows = height < 0 ? (uint64_t)-(int64_t)height : (uint64_t)height;
    if (fileBytes - offBits < stride * rows)
        return false;
    layout->width = width;
    layout->height = height;
    layout->bitCount = bitCount;
    layout->colorCount = colors;
    layout->pixelOffset = offBits;
    layout->pixelBytes = fileBytes - offBits;
    return true;
}
