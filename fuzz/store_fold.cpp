// The store's case mapping for the native fuzz builds (the device build uses the platform's).
#include "store_rules.h"

#include <cwctype>

std::wstring StoreUpper(const std::wstring &s)
{
    std::wstring u(s);
    for (wchar_t &c : u)
        c = (wchar_t)std::towupper((wint_t)c);
    return u;
}
