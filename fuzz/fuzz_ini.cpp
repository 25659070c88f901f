// Fuzzes the setup.ini lookup, the colour triples and the line-break replacement. The first
// input byte picks the key, the second the size of the value buffer; the rest is the file.
#include "setup_files.h"

#include <stdlib.h>
#include <string.h>

static const char *const Keys[] = {"bgtopcolor=", "bgbottomcolor=", "bgtitle=", "wctitle1=", "wctitle2=",
                                   "wctitle3=", "wctitle4=", "wctitle5=", "fntitle1=", "fntitle2="};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const char *key = Keys[data[0] % (sizeof Keys / sizeof Keys[0])];
    size_t bufferSize = data[1] + 1; // 1 to 256 bytes, allocated exactly so overruns are caught
    char *text = (char *)malloc(size - 2 + 1);
    memcpy(text, data + 2, size - 2);
    text[size - 2] = 0;
    char *value = (char *)malloc(bufferSize);
    if (FindIniValue(text, key, value, bufferSize)) {
        if (strnlen(value, bufferSize) >= bufferSize)
            abort(); // the value must be terminated inside its buffer
        uint8_t rgb[3] = {0, 0, 255};
        ParseColorTriple(value, rgb);
        ReplaceLineBreaks(value);
    }
    free(value);
    free(text);
    return 0;
}
