// Fuzzes the product description parser. The input is the decoded text (the fuzzer's bytes are
// inverted before parsing, as kest.bin holds them), so the seeds stay readable.
#include "setup_files.h"

#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t *file = (uint8_t *)malloc(size ? size : 1);
    for (size_t i = 0; i < size; ++i)
        file[i] = (uint8_t)~data[i];
    SetupInfoFields *info = (SetupInfoFields *)malloc(sizeof(SetupInfoFields));
    bool ok = ParseSetupInfo(file, size, info);
    if (ok) {
        // Every field holds a terminated string; the licence is a bare file name.
        if (strnlen(info->AppName, sizeof info->AppName) >= sizeof info->AppName ||
            strnlen(info->Version, sizeof info->Version) >= sizeof info->Version ||
            strnlen(info->ProviderName, sizeof info->ProviderName) >= sizeof info->ProviderName ||
            strnlen(info->LicenseFile, sizeof info->LicenseFile) >= sizeof info->LicenseFile ||
            strchr(info->LicenseFile, '\\'))
            abort();
    } else if (info->AppName[0] || info->Version[0] || info->ProviderName[0] || info->LicenseFile[0]) {
        abort(); // a refused description leaves nothing behind
    }
    free(info);
    free(file);
    return 0;
}
