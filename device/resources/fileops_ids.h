// Identifiers of the file operations' dialog (New Folder / Rename, 105) and messages.
#pragma once

#define IDC_NAME_EDIT               1001
#define IDC_NAME_PROMPT             1002

#define IDS_DELETE_QUESTION         4       // "Are you sure you want to delete"
#define IDS_WARNING                 5
#define IDS_CANNOT_CREATE_DIRECTORY 6
#define IDS_NEW_FOLDER_PROMPT       7
#define IDS_NEW_FOLDER_TITLE        8
#define IDS_CANNOT_RENAME           9
#define IDS_CANNOT_CREATE_SHORTCUT  12
#define IDS_CANNOT_COPY             13
#define IDS_CANNOT_COPY_ALL         14
#define IDS_CANNOT_MOVE             15
#define IDS_CANNOT_MOVE_ALL         16
#define IDS_COPY_INTO_ITSELF        17
#define IDS_MOVE_INTO_ITSELF        18
#define IDS_CANNOT_DELETE           19
#define IDS_CANNOT_DELETE_ALL       20
