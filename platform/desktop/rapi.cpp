// The desktop's remote API library. Only the connection is provided: CeRapiInit answers at once
// when the partner device is connected, and otherwise waits for it, as the real library does,
// until it gives up.
#include "device_link.h"

namespace {

// How long CeRapiInit waits for a connection (TARNWICK_RAPI_WAIT_MS overrides it).
DWORD WaitLimitMs()
{
    wchar_t value[32];
    DWORD n = GetEnvironmentVariableW(L"TARNWICK_RAPI_WAIT_MS", value, 32);
    if (n && n < 32)
        return (DWORD)wcstoul(value, nullptr, 10);
    return 20000;
}

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI CeRapiInit(void)
{
    DWORD limit = WaitLimitMs(), start = GetTickCount();
    for (;;) {
        wchar_t folder[MAX_PATH];
        if (FindDeviceFolder(folder, MAX_PATH) && IsDeviceConnected(folder))
            return S_OK;
        if (GetTickCount() - start >= limit)
            return E_FAIL;
        Sleep(250);
    }
}
