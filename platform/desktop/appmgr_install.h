// The Application Manager's work: installing the components of a product's .ini file into the
// partner device's object store, or keeping them for the next connection.
//
// The product file:
//   [CEAppManager]
//   Version   = 1.0
//   Component = Tarnwick            (one or more, separated by commas)
//   [Tarnwick]
//   Description = ...
//   CabFiles    = Tarnwick.cab      (one or more, beside the .ini, separated by commas)
// The files of a component's cabinets go to "\Program Files\<component>\" on the device. While
// the device is not connected, the .ini and its cabinets are kept in the device folder's
// pending\<component>\ and installed by the next run that finds the device connected; a cabinet
// that cannot be read through is not kept.
#pragma once

#include <windows.h>

// Receives each line of what is being done.
typedef void (*InstallLog)(const wchar_t *line, void *context);

enum InstallResult { InstallFailed = 0, InstallDone = 1, InstallQueued = 2 };

// Installs (or queues) the product described by the .ini file at `iniPath`.
InstallResult InstallProduct(const wchar_t *iniPath, InstallLog log, void *context);

// Installs every queued product when the device is connected; answers how many were installed
// and sets `failed` (when given) to how many stay queued because their installation failed.
int DeliverPending(InstallLog log, void *context, int *failed);
