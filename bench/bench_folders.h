// What the benchmarks share: the device folder they run on, the clock, medians, the folders of n
// files, and the two loops every tree figure is set against (the host's own enumeration and the
// object store's).
#pragma once

#define CE_HOST_SIDE // device paths go through the Ce* functions by name, host paths directly
#include "ce.h"

#include <string>
#include <vector>

// The device folder named first on the command line, or else a new one in %TEMP% named `prefix`
// and the process id; *temporary says which (a temporary one is the caller's to remove).
std::wstring BenchDevice(int argc, wchar_t **argv, const wchar_t *prefix, bool *temporary);
// Makes the device folder and its store folder and opens the store on them; says on stderr when
// it cannot.
bool OpenBenchDevice(const std::wstring &device);
// Removes a host folder and everything below it.
void RemoveHostTree(const std::wstring &path);

double Now(); // milliseconds
double Median(std::vector<double> values);

// "\Files n" as the benchmarks name it.
std::wstring BenchFolder(int n);
// Writes "\Files n" through the object store (once: an existing folder with n entries is kept):
// n files with scrambled names of varied case, a third of them programs, the rest texts.
bool MakeBenchFolder(int n);
// Removes "\Files n" and its files.
void RemoveBenchFolder(int n);

// The entries one FindFirstFileW/FindNextFileW loop finds for `pattern`: a host pattern through
// the host's own functions, or a device pattern through the object store's.
int CountEntries(const std::wstring &pattern, bool store);

// One FindFirstFileW/FindNextFileW loop over the folder's host path (the raw floor) and one
// through the object store; each answers milliseconds.
double RawEnumeration(int n);
double StoreEnumeration(int n);
