// Resource identifiers of Tarnwick.
#pragma once

#define IDS_TITLE       1
#define IDS_CLASS       3
#define IDI_TARNWICK    101
