// Replacing one of this program's imports for a while, so that a test can make a platform call
// fail where the platform never fails on its own.
#pragma once

#include <windows.h>

#include <cstring>

// Points this program's import of `function` from `dll` at `replacement` while it lives; slot
// stays none when the program does not import it by name.
struct ReplacedImport {
    ULONG_PTR *slot = nullptr;
    ULONG_PTR original = 0;
    ReplacedImport(const char *dll, const char *function, const void *replacement)
    {
        BYTE *base = (BYTE *)GetModuleHandleW(nullptr);
        IMAGE_NT_HEADERS *headers = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
        DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
        for (IMAGE_IMPORT_DESCRIPTOR *d = (IMAGE_IMPORT_DESCRIPTOR *)(base + imports); d->Name; ++d) {
            if (_stricmp((const char *)(base + d->Name), dll) != 0)
                continue;
            IMAGE_THUNK_DATA *name = (IMAGE_THUNK_DATA *)(base + d->OriginalFirstThunk);
            IMAGE_THUNK_DATA *address = (IMAGE_THUNK_DATA *)(base + d->FirstThunk);
            for (; name->u1.AddressOfData; ++name, ++address) {
                if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal) ||
                    strcmp((const char *)((IMAGE_IMPORT_BY_NAME *)(base + name->u1.AddressOfData))->Name,
                           function) != 0)
                    continue;
                slot = (ULONG_PTR *)&address->u1.Function;
                original = Swap((ULONG_PTR)replacement);
                return;
            }
        }
    }
    ~ReplacedImport()
    {
        if (slot)
            Swap(original);
    }
    ULONG_PTR Swap(ULONG_PTR value)
    {
        DWORD protection;
        VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection);
        ULONG_PTR previous = *slot;
        *slot = value;
        VirtualProtect(slot, sizeof(*slot), protection, &protection);
        return previous;
    }
};
