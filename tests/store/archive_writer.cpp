// A program on the device that changes archive bits, for the tests of the archive list: op j
// sets the bit of file (j % files) of its folder, clearing it in even rounds and setting it in
// odd ones, and writes "j" to its standard output once the change is made.
//   archive_writer DEVICE-FOLDER DEVICE-FOLDER-OF-FILES FILES OPS   (OPS -1: until killed)
#define CE_HOST_SIDE
#include "ce_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 5)
        return 2;
    if (!CeStoreSetDevice(argv[1]))
        return 3;
    std::wstring folder = argv[2];
    int files = _wtoi(argv[3]);
    long long ops = _wtoi64(argv[4]);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (long long j = 0; ops < 0 || j < ops; ++j) {
        std::wstring path = folder + L"\\f" + std::to_wstring(j % files) + L".txt";
        bool archive = (j / files) % 2 == 1;
        if (!CeSetFileAttributesW(path.c_str(), archive ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL)) {
            fprintf(stderr, "op %lld failed: error %lu\n", j, GetLastError());
            return 1;
        }
        char line[32];
        int n = snprintf(line, sizeof line, "%lld\n", j);
        DWORD written;
        WriteFile(out, line, (DWORD)n, &written, nullptr);
    }
    return 0;
}
