// The Pocket PC shell stand-ins: menu bar, navigation bar, full-screen dialogs, input panel,
// tap and hold, shortcuts and shell queries over device paths.
#pragma once

#include <windows.h>
