// Shared pieces of the setup tests: a scratch folder holding a medium, the product description
// written inverted as setup expects it, a private HKEY_LOCAL_MACHINE, and a fresh setup state.
#pragma once

#include "setup.h"

#include <string>

// A new empty folder under the temporary folder; removed with everything in it by RemoveFolder.
std::string MakeScratchFolder(const char *tag);
void RemoveFolder(const std::string &folder);
void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

// Makes the folder "Медиа 2" in `parent` and answers its wide path, with `ansi` set to the name
// the A functions give it ("?" for each letter the ANSI code page lacks). Answers an empty path
// when the code page has those letters (then there is nothing to show).
std::wstring MakeFolderTheCodePageCannotName(const std::string &parent, std::string &ansi);

// Every byte complemented, as "kest.bin" holds its text.
std::string Invert(const std::string &text);
// A sound description of the product, lines ended by CR LF.
std::string SampleDescription(const std::string &name = "Tarnwick", const std::string &license =
                                  "C:\\Work\\License.txt");

// Writes kest.bin (from `description`), <name>.ini and License.txt into `folder`.
void WriteMedium(const std::string &folder, const std::string &description = SampleDescription());

// While it lives, HKEY_LOCAL_MACHINE of this process is an empty private key under
// HKEY_CURRENT_USER, so tests can give setup whatever services they need.
struct PrivateMachineKey {
    PrivateMachineKey();
    ~PrivateMachineKey();
    std::wstring path;
    HKEY key = nullptr;
};
// Writes the App Paths key of the Application Manager (default value `program` unless null).
void RegisterAppManager(const char *program);

// setup's state as at program start, resources from this test program, `folder` as setup's folder.
void FreshSetup(const std::string &folder);
