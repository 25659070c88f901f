// The cursor shown while an operation blocks the program.
#pragma once

#include "ce.h"

HCURSOR WaitCursor();
