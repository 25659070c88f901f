// Shared by the fuzz targets of the object store's rules: the case mapping the host side gets
// from the platform, and wide text from fuzz bytes.
#pragma once

#include "store_rules.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <cwctype>
#include <string>

inline std::wstring WideFrom(const uint8_t *data, size_t size)
{
    // Two bytes a character, as the handheld's UTF-16; an odd last byte is one character more.
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += (wchar_t)(data[i] | (data[i + 1] << 8));
    if (size % 2)
        text += (wchar_t)data[size - 1];
    return text;
}

inline void Check(bool condition)
{
    if (!condition)
        abort();
}
