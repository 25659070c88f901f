// Identifiers of the Properties dialog (110; its template id is in dialog_ids.h).
#pragma once

// Numbers the bitmap and controls that the Properties dialog's code and its template must agree
// on. Most values are paired with a separate label id, so a value and its caption can be addressed
// independently. Control ids need to be unique only within one dialog: 1029 to 1033 also serve the
// Find dialog and its pages.
#define IDB_SEPARATOR           119     // the 214 x 2 line between the dialog's groups

#define IDC_PROP_READONLY       1014
#define IDC_PROP_ARCHIVE        1015
#define IDC_PROP_SYSTEM         1016
#define IDC_PROP_HIDDEN         1017
#define IDC_PROP_TEMPORARY      1018
#define IDC_PROP_COMPRESSED     1019
#define IDC_PROP_ROMMODULE      1020
#define IDC_PROP_INROM          1021
#define IDC_PROP_NAME           1022
#define IDC_PROP_CREATED        1023
#define IDC_PROP_MODIFIED       1024
#define IDC_PROP_CREATED_LABEL  1025
#define IDC_PROP_MODIFIED_LABEL 1026
#define IDC_PROP_SIZE_LABEL     1027
#define IDC_PROP_SIZE           1028
#define IDC_PROP_CONTAINS       1029
#define IDC_PROP_CONTAINS_LABEL 1030
#define IDC_PROP_TYPE           1031
#define IDC_PROP_ROMSIZE        1032
#define IDC_PROP_LOCATION_LABEL 1033
#define IDC_PROP_LOCATION       1034
#define IDC_PROP_FREE           1042
#define IDC_PROP_FREE_LABEL     1043
#define IDC_PROP_ROMSIZE_LABEL  1044
