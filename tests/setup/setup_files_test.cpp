// The setup.ini lookup, colour triples and the product description.
#include "setup_fixture.h"

#include <gtest/gtest.h>

namespace {

// Feeds setup's text readers with tables of inputs and compares what they leave in the caller's
// buffers. A row holds an input, the expected answer and the expected contents; a loop runs the
// reader on it and names the row when an EXPECT check fails, so one bad row does not hide those
// after it. Where a test must tell written bytes from untouched ones, the buffer is filled with a
// known byte first. Product descriptions are kept as readable text here and go through Parse,
// which inverts them before ParseSetupInfo sees them.
struct IniCase {
    const char *name;
    const char *text;
    const char *key;
    size_t size;
    bool found;
    const char *value;
};

TEST(IniLookup, FindsTheFirstOccurrenceAndCutsToTheBuffer)
{
    // The size column is what the reader is told, while the real buffer stays 100 bytes. Size 5
    // leaves room for four characters and the terminator, so ABCDEFGHIJ comes back as ABCD and is
    // still reported as found.
    const IniCase cases[] = {
        {"plain", "bgtitle=Hello\r\nx=1\r\n", "bgtitle=", 100, true, "Hello"},
        {"anywhere in a line", "xbgtitle=ABC\r\n", "bgtitle=", 100, true, "ABC"},
        {"first of two", "bgtitle=One\r\nbgtitle=Two\r\n", "bgtitle=", 100, true, "One"},
        {"first even inside another value", "wctitle1=see bgtitle=Inner\r\nbgtitle=Outer\r\n", "bgtitle=", 100, true,
         "Inner"},
        {"empty value", "bgtopcolor=\r\nbgtitle=T\r\n", "bgtopcolor=", 100, true, ""},
        {"blanks kept", "bgtitle=  A B  \r\n", "bgtitle=", 100, true, "  A B  "},
        {"no line end at the end", "bgtitle=Last", "bgtitle=", 100, true, "Last"},
        {"a lone LF does not end the value", "bgtitle=A\nB\r\n", "bgtitle=", 100, true, "A\nB"},
        {"case-sensitive", "BGTITLE=X\r\n", "bgtitle=", 100, false, ""},
        {"blank before = does not match", "bgtitle =X\r\n", "bgtitle=", 100, false, ""},
        {"missing", "[Looks]\r\n; comment\r\n", "bgtitle=", 100, false, ""},
        {"cut to the buffer", "bgtitle=ABCDEFGHIJ\r\n", "bgtitle=", 5, true, "ABCD"},
        {"exactly fits", "bgtitle=ABCD\r\n", "bgtitle=", 5, true, "ABCD"},
        {"one-byte buffer", "bgtitle=ABCD\r\n", "bgtitle=", 1, true, ""},
    };
    for (const auto &c : cases) {
        char value[100];
        // The fill makes an overrun visible: with size 5 the terminator may land on value[4], and
        // value[5] must still be 'x'.
        memset(value, 'x', sizeof value);
        bool found = FindIniValue(c.text, c.key, value, c.size);
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            EXPECT_STREQ(value, c.value) << c.name;
        }
        // With the full size of 100, value[100] would lie outside the array, so the guard byte is
        // checked for the shorter sizes alone.
        if (c.found && c.size < sizeof value) {
            EXPECT_EQ(value[c.size], 'x') << c.name << ": written past the buffer";
        }
    }
    char value[8] = "keep";
    EXPECT_FALSE(FindIniValue(nullptr, "bgtitle=", value, sizeof value)); // no setup.ini
}

TEST(IniLookup, LineBreaksInTexts)
{
    // In these literals \\r is two characters, a backslash and the letter r. They become CR LF,
    // also two characters, so the text keeps its length and can be changed in place. In the fourth
    // row the first backslash stays and the second one pairs with the r; a backslash before
    // another letter, as in the path, is left alone.
    const struct {
        const char *in, *out;
    } cases[] = {{"First line\\rSecond line", "First line\r\nSecond line"},
                 {"\\r\\r", "\r\n\r\n"},
                 {"ends with a backslash\\", "ends with a backslash\\"},
                 {"\\\\r", "\\\r\n"},
                 {"C:\\Program Files", "C:\\Program Files"},
                 {"", ""}};
    for (const auto &c : cases) {
        char text[64];
        StringCchCopyA(text, sizeof text, c.in);
        ReplaceLineBreaks(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(ColorTriple, ComponentsKeepTheirLow8Bits)
{
    // Numbers wrap modulo 256: 300 is 256 + 44 and gives 44, -1 gives 255, 256 gives 0. With nine
    // characters read, 0000000000255 is all zeros, and the long row of nines becomes 999999999,
    // whose low 8 bits are 255. Text without a number counts as 0, but fewer than two commas
    // refuses the triple.
    const struct {
        const char *text;
        bool ok;
        uint8_t r, g, b;
    } cases[] = {
        {"255,0,0", true, 255, 0, 0},
        {"300,-1,256", true, 44, 255, 0},
        {" 12, +7,  9 ", true, 12, 7, 9},
        {"12abc,x,", true, 12, 0, 0},
        {",,", true, 0, 0, 0},
        {"1,2,3,4", true, 1, 2, 3}, // the third component is everything after the second comma
        {"0000000000255,1,1", true, 0, 1, 1}, // only the first nine characters count
        {"99999999999999999999,1,2", true, 255, 1, 2},
        {"255,0", false, 7, 7, 7},
        {"red", false, 7, 7, 7},
        {"", false, 7, 7, 7},
    };
    for (const auto &c : cases) {
        // The 7s show that a refused triple leaves the caller's colour as it was; the rows with ok
        // false expect them back.
        uint8_t rgb[3] = {7, 7, 7};
        EXPECT_EQ(ParseColorTriple(c.text, rgb), c.ok) << c.text;
        EXPECT_EQ(rgb[0], c.r) << c.text;
        EXPECT_EQ(rgb[1], c.g) << c.text;
        EXPECT_EQ(rgb[2], c.b) << c.text;
    }
}

// Takes readable text and answers what ParseSetupInfo says of its inverted form. The length is
// passed separately, so the string's terminator is not part of the data.
bool Parse(const std::string &text, SetupInfoFields &info)
{
    std::string bytes = Invert(text);
    return ParseSetupInfo((const uint8_t *)bytes.data(), bytes.size(), &info);
}

TEST(ProductDescription, ReadsEveryValueAndTheLicenceFileName)
{
    SetupInfoFields info;
    ASSERT_TRUE(Parse(SampleDescription("Tarnwick", "C:\\Work\\Agreement.txt"), info));
    EXPECT_STREQ(info.AppName, "Tarnwick");
    EXPECT_STREQ(info.Version, "1.0");
    EXPECT_STREQ(info.ProviderName, "Halbrook");
    EXPECT_STREQ(info.LicenseFile, "Agreement.txt");

    // What counts is the part after the last backslash, so a path ending in one gives an empty
    // name. An empty value is a different case and falls back to License.txt.
    const struct {
        const char *value, *file;
    } licences[] = {{"", "License.txt"}, {"Terms.txt", "Terms.txt"}, {"\\\\server\\share\\x\\Eula.txt", "Eula.txt"},
                    {"D:\\dir\\", ""}};
    for (const auto &l : licences) {
        ASSERT_TRUE(Parse(SampleDescription("Tarnwick", l.value), info)) << l.value;
        EXPECT_STREQ(info.LicenseFile, l.file) << l.value;
    }

    // Other lines around the keys are ignored; the values keep their blanks.
    std::string framed = "; made by hand\r\nCEAppName= My App \r\nVersion=2.5 beta\r\nProviderName=P\r\n"
                         "ProjectDirectory=\r\nOther=1\r\nLicenseAgreement=\r\nDefaultFolder=\r\ntrailing";
    ASSERT_TRUE(Parse(framed, info));
    EXPECT_STREQ(info.AppName, " My App ");
    EXPECT_STREQ(info.Version, "2.5 beta");
    EXPECT_STREQ(info.ProviderName, "P");
    EXPECT_STREQ(info.LicenseFile, "License.txt");
}

TEST(ProductDescription, DamagedDescriptionsAreRefused)
{
    std::string sound = SampleDescription();
    // Answers a copy of the sound description with one line cut out, from the key up to and
    // including its CR LF, so a refusal can be put down to that key alone. The key must occur in
    // the sample.
    auto without = [&](const std::string &line) {
        std::string s = sound;
        size_t at = s.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        return s.erase(at, s.find("\r\n", at) + 2 - at);
    };
    // The limits are tried from both sides for the name: 499 characters plus the terminator make
    // 500 bytes and are accepted, one character more is refused and not cut.
    std::string longName(500, 'N'), fitName(499, 'N'), longLicence(1000, 'L');
    const struct {
        const char *name;
        std::string text;
        bool ok;
    } cases[] = {
        {"sound", sound, true},
        {"no CEAppName", without("CEAppName="), false},
        {"no Version", without("Version="), false},
        {"no ProviderName", without("ProviderName="), false},
        {"no ProjectDirectory", without("ProjectDirectory="), false},
        {"no LicenseAgreement", without("LicenseAgreement="), false},
        {"no DefaultFolder", without("DefaultFolder="), false},
        {"Version before CEAppName", "Version=1\r\nCEAppName=A\r\nProviderName=P\r\nProjectDirectory=\r\n"
                                     "LicenseAgreement=\r\nDefaultFolder=\r\n", false},
        {"DefaultFolder before LicenseAgreement", "CEAppName=A\r\nVersion=1\r\nProviderName=P\r\nProjectDirectory=\r\n"
                                                  "DefaultFolder=\r\nLicenseAgreement=\r\n", false},
        {"end key at the very start", "VersionCEAppName=A\r\nVersion=1\r\nProviderName=P\r\nProjectDirectory=\r\n"
                                       "LicenseAgreement=\r\nDefaultFolder=\r\n", false},
        {"name of 499 fits", SampleDescription(fitName), true},
        {"name of 500 is too long", SampleDescription(longName), false},
        {"licence of 1000 is too long", SampleDescription("A", longLicence), false},
        {"not inverted", Invert(sound), false},
        {"empty", "", false},
    };
    // Parse inverts what it is given, so the "not inverted" row, inverted once already, reaches
    // ParseSetupInfo as plain readable text.
    for (const auto &c : cases) {
        SetupInfoFields info;
        // Filled with 'x' so that the zero expected in AppName after a refusal must have been
        // written by the parser and cannot be left-over memory.
        memset(&info, 'x', sizeof info);
        EXPECT_EQ(Parse(c.text, info), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(info.AppName[0], 0) << c.name << ": left half-filled";
        }
    }
}

} // namespace
