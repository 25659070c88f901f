// Size texts of captions, lists and dialogs.
#include "tree/captions.h"

#include <gtest/gtest.h>

// Checks the text FormatSizeText writes for a size, plain and in parentheses, and that it keeps to
// the length it is given.
TEST(FormatSizeText, BothFormsOfTheWholeTable)
{
    // Exact multiples have no decimal, others are rounded to one: 1048575 / 1024 is 1023.999,
    // shown as 1024.0.
    struct Case {
        DWORD size;
        const wchar_t *plain;
    } cases[] = {
        {0, L"0 bytes"},           {1, L"1 bytes"},           {1023, L"1023 bytes"},
        {1024, L"1 KB"},           {1025, L"1.0 KB"},         {1536, L"1.5 KB"},
        {1048575, L"1024.0 KB"},   {1048576, L"1 MB"},        {1048577, L"1.0 MB"},
        {1572864, L"1.5 MB"},      {16777217, L"16 MB"},      {4294967295u, L"4096 MB"},
    };
    for (const Case &c : cases) {
        wchar_t plain[32], parenthesised[32];
        FormatSizeText(c.size, SizePlain, plain, ARRAYSIZE(plain));
        FormatSizeText(c.size, SizeInParentheses, parenthesised, ARRAYSIZE(parenthesised));
        EXPECT_STREQ(plain, c.plain) << c.size;
        EXPECT_EQ(std::wstring(parenthesised), L"(" + std::wstring(c.plain) + L")") << c.size;
    }
}

TEST(FormatSizeText, NeverWritesPastASmallBuffer)
{
    wchar_t text[6];
    text[5] = L'#';
    // The array has six places but five are announced, so the mark in the sixth must survive.
    FormatSizeText(4294967295u, SizeInParentheses, text, 5);
    EXPECT_EQ(text[5], L'#');
    EXPECT_EQ(text[4], L'\0');
}
