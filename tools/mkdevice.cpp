// Makes a device folder from a text description:
//   mkdevice DESCRIPTION DEVICE-FOLDER PROGRAMS-FOLDER
// Each line of the description is "kind | device path | attributes | content":
//   folder   | \Temp                     | -  |
//   file     | \My Documents\Notes.txt   | rh | text First line\nSecond line
//   file     | \My Documents\Big.bin     | -  | size 1572864
//   module   | \Windows\irsquirt.exe     | -  | program irsquirt
//   romfile  | \Windows\default.htp      | -  | text ...
//   shortcut | \Windows\Start Menu\N.lnk | -  | "\Windows\pword.exe"
//   config   | Card                      | Capacity=67108864
// Attributes are letters r(ead-only) h(idden) s(ystem) a(rchive), or "-". "module" and
// "romfile" entries go into the ROM list; "config" lines go into device.ini. A program is
// copied from PROGRAMS-FOLDER\<name>.exe. Folders of a path are made as needed.
#define CE_HOST_SIDE
#include "ce_store.h"

#include <strsafe.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Cuts blanks and tabs from both ends, and from the right end also the carriage return that is
// left over when a line with CRLF is split at its line feed.
std::wstring Trim(const std::wstring &s)
{
    size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t\r");
    return a == std::wstring::npos ? L"" : s.substr(a, b - a + 1);
}

// Splits at the first three bars only, so the fourth field keeps any bars of its own: in "file |
// \a.txt | - | text x|y" the content is "text x|y". A line with fewer bars gives fewer fields,
// which wmain uses to tell config lines and malformed lines apart.
std::vector<std::wstring> Fields(const std::wstring &line)
{
    std::vector<std::wstring> out;
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        size_t bar = line.find(L'|', pos);
        if (bar == std::wstring::npos)
            break;
        out.push_back(Trim(line.substr(pos, bar - pos)));
        pos = bar + 1;
    }
    out.push_back(Trim(line.substr(pos)));
    return out;
}

// Reads the description as UTF-8, in binary mode so that line ends stay as they are. False means
// the file could not be opened; an empty file gives an empty text and true.
bool ReadText(const std::wstring &path, std::wstring &text)
{
    FILE *f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    fclose(f);
    // The first call asks for the length alone, the second one fills the string.
    int w = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    text.assign(w, L'\0');
    if (w > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &text[0], w);
    return true;
}

// Converts to the ANSI code page, which is what file contents, shortcuts and the ROM list are
// written in. An empty string needs no second call.
std::string Narrow(const std::wstring &s)
{
    int n = WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), &out[0], n, nullptr, nullptr);
    return out;
}

// Makes every folder above a device path.
void MakeParents(const std::wstring &path)
{
    // The search starts at 1 to pass over the leading backslash. For \Windows\Start Menu\N.lnk it
    // makes \Windows and then \Windows\Start Menu; the last part is left to the caller. Results
    // are ignored, since a folder that is already there is no error.
    for (size_t cut = path.find(L'\\', 1); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1))
        CeCreateDirectoryW(path.substr(0, cut).c_str(), nullptr);
}

// Replaces the file if it exists. Success means that the number of bytes written equals the number
// asked for, so a short write is a failure; an empty file skips WriteFile and passes with 0 of 0.
bool WriteBytes(const std::wstring &path, const std::string &bytes)
{
    HANDLE h = CeCreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
}

// Turns the content field into the file's bytes. The first word chooses the form and the rest
// after one blank is its argument. An empty field is a valid empty file, so failure is told
// through ok and not by an empty result; an unknown word or a program that cannot be opened sets
// it to false.
std::string Content(const std::wstring &content, const std::wstring &programs, bool &ok)
{
    ok = true;
    if (content.empty())
        return std::string();
    size_t blank = content.find(L' ');
    std::wstring word = content.substr(0, blank), rest = blank == std::wstring::npos ? L"" : content.substr(blank + 1);
    if (word == L"text") {
        std::wstring text;
        for (size_t i = 0; i < rest.size(); ++i) {
            // A backslash followed by n becomes a CRLF line end; a backslash before another
            // character is kept as it is.
            if (rest[i] == L'\\' && i + 1 < rest.size() && rest[i + 1] == L'n') {
                text += L"\r\n";
                ++i;
            } else {
                text += rest[i];
            }
        }
        return Narrow(text);
    }
    if (word == L"size") {
        unsigned long long n = wcstoull(rest.c_str(), nullptr, 10);
        std::string bytes(n, '\0');
        // Repeats the alphabet, so the same size gives the same bytes each time: size 28 is a to z
        // followed by ab.
        for (unsigned long long i = 0; i < n; ++i)
            bytes[i] = (char)('a' + i % 26);
        return bytes;
    }
    if (word == L"program") {
        std::wstring exe = programs + L"\\" + rest + L".exe";
        FILE *f = _wfopen(exe.c_str(), L"rb");
        if (!f) {
            fwprintf(stderr, L"mkdevice: no program %ls\n", exe.c_str());
            ok = false;
            return std::string();
        }
        std::string bytes;
        char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        fclose(f);
        return bytes;
    }
    ok = false;
    return std::string();
}

// Other characters add nothing, which is how "-" comes to mean no attributes.
DWORD Attributes(const std::wstring &letters)
{
    DWORD a = 0;
    for (wchar_t c : letters) {
        if (c == L'r')
            a |= FILE_ATTRIBUTE_READONLY;
        else if (c == L'h')
            a |= FILE_ATTRIBUTE_HIDDEN;
        else if (c == L's')
            a |= FILE_ATTRIBUTE_SYSTEM;
        else if (c == L'a')
            a |= FILE_ATTRIBUTE_ARCHIVE;
    }
    return a;
}

} // namespace

// Prepares the device folder, makes the entries line by line, then sets attributes and writes the
// ROM list. A bad line is reported and counted but does not stop the run, so one run shows the
// errors of the whole description. The exit code is 0 if all went well, 1 after an error and 2 for
// wrong arguments.
int wmain(int argc, wchar_t **argv)
{
    if (argc != 4) {
        fwprintf(stderr, L"usage: mkdevice DESCRIPTION DEVICE-FOLDER PROGRAMS-FOLDER\n");
        return 2;
    }
    std::wstring description, device = argv[2], programs = argv[3];
    if (!ReadText(argv[1], description)) {
        fwprintf(stderr, L"mkdevice: cannot read %ls\n", argv[1]);
        return 1;
    }
    // The result is ignored because the folder may exist already; a folder that cannot be used
    // shows when the store is opened on it below.
    CreateDirectoryW(device.c_str(), nullptr);
    CreateDirectoryW((device + L"\\store").c_str(), nullptr);
    // The store refuses changes to ROM entries, so a list from an earlier run must be gone before
    // the store is opened and the files are written again.
    DeleteFileW((device + L"\\rom.txt").c_str());
    if (!CeStoreSetDevice(device.c_str())) {
        fwprintf(stderr, L"mkdevice: cannot make %ls\n", device.c_str());
        return 1;
    }

    // Gathered in memory and written at the very end, so the new entries are still ordinary files
    // while they are being made.
    std::wstring rom;
    std::wstring ini = device + L"\\device.ini";
    std::vector<std::pair<std::wstring, DWORD>> attributes; // set last: read-only files refuse writes
    int lineNo = 0, errors = 0;
    size_t pos = 0;
    while (pos < description.size()) {
        size_t end = description.find(L'\n', pos);
        // The last line may lack a line feed; pos then moves past the end of the text and the loop
        // stops.
        if (end == std::wstring::npos)
            end = description.size();
        std::wstring line = Trim(description.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so messages name the line as an
        // editor shows it.
        ++lineNo;
        if (line.empty() || line[0] == L'#')
            continue;
        std::vector<std::wstring> f = Fields(line);
        const std::wstring &kind = f[0];
        // A config line has three fields, so it must be handled before the check for four. The
        // second field is the section of device.ini.
        if (kind == L"config" && f.size() == 3) {
            // Splits at the first equals sign: Capacity=67108864 gives the key Capacity and the
            // value 67108864, and a value may itself contain an equals sign.
            size_t eq = f[2].find(L'=');
            if (eq != std::wstring::npos)
                WritePrivateProfileStringW(f[1].c_str(), f[2].substr(0, eq).c_str(), f[2].substr(eq + 1).c_str(),
                                           ini.c_str());
            continue;
        }
        if (f.size() != 4) {
            fwprintf(stderr, L"mkdevice: line %d: expected four fields\n", lineNo);
            ++errors;
            continue;
        }
        const std::wstring &path = f[1];
        MakeParents(path);
        bool ok = true;
        if (kind == L"folder") {
            // The folder may have been made already as a parent of an earlier entry, so finding it
            // there counts as success.
            ok = CeCreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        } else if (kind == L"shortcut") {
            std::wstring target = f[3];
            // A shortcut's text is the length of its target, a # and the target. For
            // "\Windows\pword.exe" the quotes count too, which gives 20#"\Windows\pword.exe".
            ok = WriteBytes(path, Narrow(std::to_wstring(target.size()) + L"#" + target));
        } else if (kind == L"file" || kind == L"module" || kind == L"romfile") {
            std::string bytes = Content(f[3], programs, ok);
            ok = ok && WriteBytes(path, bytes);
            if (kind != L"file")
                rom += (kind == L"module" ? L"module " : L"file ") + path + L"\n";
        } else {
            ok = false;
        }
        if (!ok) {
            fwprintf(stderr, L"mkdevice: line %d: cannot make %ls\n", lineNo, path.c_str());
            ++errors;
        }
        DWORD a = Attributes(f[2]);
        if (a)
            attributes.emplace_back(path, a);
    }
    // Must come before the ROM list is in force, since the store refuses attribute changes on ROM
    // entries.
    for (auto &pa : attributes)
        CeSetFileAttributesW(pa.first.c_str(), pa.second);
    std::string romBytes = "# ROM entries of this device: \"module <path>\" or \"file <path>\"\n" + Narrow(rom);
    FILE *r = _wfopen((device + L"\\rom.txt").c_str(), L"wb");
    if (!r || fwrite(romBytes.data(), 1, romBytes.size(), r) != romBytes.size())
        ++errors;
    if (r)
        fclose(r);
    return errors ? 1 : 0;
}
