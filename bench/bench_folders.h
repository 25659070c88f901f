// What the benchmarks share: the clock, medians, the folders of n files, and the two loops every
// tree figure is set against (the host's own enumeration and the object store's).
#pragma once

#define CE_HOST_SIDE // device paths go through the Ce* functions by name, host paths directly
#include "ce.h"

#include <string>
#include <vector>

double Now(); // milliseconds
double Median(std::vector<double> values);

// "\Files n" as the benchmarks name it.
std::wstring BenchFolder(int n);
// Writes "\Files n" through the object store (once: an existing folder with n entries is kept):
// n files with scrambled names of varied case, a third of them programs, the rest texts.
bool MakeBenchFolder(int n);
// Removes "\Files n" and its files.
void RemoveBenchFolder(int n);

// One FindFirstFileW/FindNextFileW loop over the folder's host path (the raw floor) and one
// through the object store; each answers milliseconds.
double RawEnumeration(int n);
double StoreEnumeration(int n);
