// The search engine on small devices: what a walk visits and matches, and how it stops.
#include "find_fixture.h"

#include <algorithm>

namespace {

// Each test gets its own device and sink. StopRequested is shared with the engine, so it is
// cleared before each test; a stop left behind by one test would otherwise end the next test's
// search early.
class Search : public ::testing::Test {
protected:
    TestDevice dev;
    SearchSink sink;
    void SetUp() override
    {
        CreateTestDevice(dev);
        CreateSink(sink);
        StopRequested = 0;
    }
    void TearDown() override
    {
        DestroySink(sink);
        DestroyTestDevice(dev);
    }
    // Runs the search on this thread; answers the rows, sorted.
    std::vector<std::wstring> Run(SearchRequest *request)
    {
        sink.rows.clear();
        // -1 means no count has arrived yet. It can't be 0, because 0 is a valid result of a
        // search that finds nothing.
        sink.doneCount = -1;
        SearchThreadProc(request);
        EXPECT_EQ(sink.doneCount, (int)sink.rows.size()) << "the count is the number of rows";
        std::vector<std::wstring> rows = sink.rows;
        // Sorting makes the result independent of the order of the walk. Expected rows must
        // therefore be listed in code-unit order: capitals before small letters, and \s100.bin
        // before \s99.bin because '1' is less than '9'.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::wstring> Run(const wchar_t *pattern, const wchar_t *folder = L"")
    {
        return Run(SinkRequest(sink, pattern, folder));
    }
};

using Rows = std::vector<std::wstring>;

TEST_F(Search, EverythingOnceWithStarDotStar)
{
    AddFile(dev, L"\\top.txt");
    AddFile(dev, L"\\A\\one.txt");
    AddFile(dev, L"\\A\\B\\two.dat");
    AddFolder(dev, L"\\Empty");
    // The sort puts \A\B\two.dat before \A\one.txt, since 'B' is less than 'o'. The empty folder
    // has to be a row of its own.
    EXPECT_EQ(Run(L"*.*"), (Rows{L"\\A", L"\\A\\B", L"\\A\\B\\two.dat", L"\\A\\one.txt", L"\\Empty",
                                 L"\\top.txt"}));
}

TEST_F(Search, AnExactNameFoundInAFolderEndsTheDescentThere)
{
    AddFile(dev, L"\\a.txt");
    AddFile(dev, L"\\Sub\\a.txt");
    AddFile(dev, L"\\Other\\X\\a.txt");
    AddFile(dev, L"\\Other\\X\\Deep\\a.txt");
    AddFile(dev, L"\\Other\\Y\\a.txt");
    EXPECT_EQ(Run(L"a.txt"), (Rows{L"\\a.txt"})) << "found in the look-in folder";
    // The capital pattern shows that case is ignored. X holds a match, so X\Deep is not entered,
    // but its sibling Y is still searched.
    EXPECT_EQ(Run(L"A.TXT", L"\\Other\\"), (Rows{L"\\Other\\X\\a.txt", L"\\Other\\Y\\a.txt"}))
        << "absent from the look-in folder: each sub-folder, but not below a folder that has it";
    EXPECT_EQ(Run(L"a.tx?", L"\\Other\\"), (Rows{L"\\Other\\X\\a.txt", L"\\Other\\Y\\a.txt"}))
        << "a question mark is no star";
    // The third row is X\Deep\a.txt, which the two searches above leave out.
    EXPECT_EQ(Run(L"a*.txt", L"\\Other\\").size(), 3u) << "a star searches everywhere";
}

TEST_F(Search, SubFoldersOffSearchesTheFolderItselfOnly)
{
    AddFile(dev, L"\\Docs\\n.txt");
    AddFile(dev, L"\\Docs\\Old\\o.txt");
    SearchRequest *request = SinkRequest(sink, L"*.txt", L"\\Docs\\");
    // Has to be switched off here: the other tests get rows from sub-folders without setting it.
    request->includeSubfolders = 0;
    EXPECT_EQ(Run(request), (Rows{L"\\Docs\\n.txt"}));
}

TEST_F(Search, FoldersMatchTheirPatternToo)
{
    AddFile(dev, L"\\Notes\\Notes.txt");
    AddFolder(dev, L"\\Work\\Notes old");
    // \Work does not match but is still walked through, and \Notes matches and is entered all the
    // same.
    EXPECT_EQ(Run(L"Notes*"), (Rows{L"\\Notes", L"\\Notes\\Notes.txt", L"\\Work\\Notes old"}));
}

TEST_F(Search, MissingLookInFolderFindsNothing)
{
    AddFile(dev, L"\\a.txt");
    EXPECT_EQ(Run(L"*.*", L"\\Nowhere\\"), Rows{});
    // The search still reports its end when the look-in folder is missing; without a report the
    // count would have stayed at -1.
    EXPECT_EQ(sink.doneCount, 0);
}

TEST_F(Search, SizeBoundsAreInclusiveAndWideBoundsDoNotWrap)
{
    AddFile(dev, L"\\s99.bin", std::string(99, 'x'));
    AddFile(dev, L"\\s100.bin", std::string(100, 'x'));
    AddFile(dev, L"\\s101.bin", std::string(101, 'x'));
    // 4194304 KB is exactly 2^32 bytes, which cut to 32 bits would be 0. "At least 0" would then
    // accept all three files and "at most 0" would reject them, the reverse of what is expected
    // here.
    struct Case {
        int comparison;
        ULONGLONG size;
        Rows expected;
    } cases[] = {
        {SizeAtMost, 100, {L"\\s100.bin", L"\\s99.bin"}},
        {SizeAtLeast, 100, {L"\\s100.bin", L"\\s101.bin"}},
        {SizeExactly, 100, {L"\\s100.bin"}},
        // 5000000 KB: more than 32 bits of bytes. A wrapped bound (705032704) would turn both.
        {SizeAtLeast, 5000000ULL * 1024, {}},
        {SizeAtMost, 5000000ULL * 1024, {L"\\s100.bin", L"\\s101.bin", L"\\s99.bin"}},
        {SizeAtMost, 4194304ULL * 1024, {L"\\s100.bin", L"\\s101.bin", L"\\s99.bin"}},
        {SizeAtLeast, 4194304ULL * 1024, {}},
    };
    for (const Case &c : cases) {
        // Each case builds a fresh request; one that has been handed to SearchThreadProc is not
        // used again or freed by the tests.
        SearchRequest *request = SinkRequest(sink, L"*.bin", L"");
        request->sizeFilterOn = 1;
        request->sizeComparison = c.comparison;
        request->size = c.size;
        EXPECT_EQ(Run(request), c.expected) << c.comparison << " " << c.size;
    }
}

TEST_F(Search, DateBoundsCompareWholeDatesBothIncluded)
{
    const struct {
        const wchar_t *path;
        int year, month, day;
    } files[] = {
        {L"\\d20031214.txt", 2003, 12, 14}, {L"\\d20031215.txt", 2003, 12, 15},
        {L"\\d20031231.txt", 2003, 12, 31}, {L"\\d20040101.txt", 2004, 1, 1},
        {L"\\d20040110.txt", 2004, 1, 10},  {L"\\d20040111.txt", 2004, 1, 11},
        {L"\\d20040131.txt", 2004, 1, 31},  {L"\\d20040201.txt", 2004, 2, 1},
    };
    for (const auto &file : files) {
        AddFile(dev, file.path);
        ASSERT_NO_FATAL_FAILURE(SetWriteDate(file.path, file.year, file.month, file.day));
    }
    // The bounds are year, month, day. The last case starts after it ends, and expects no rows
    // rather than swapped bounds.
    struct Case {
        int from[3], to[3];
        Rows expected;
    } cases[] = {
        // Across a year: month 12 to month 1 and day 15 to day 10 hold no month or day between.
        {{2003, 12, 15}, {2004, 1, 10},
         {L"\\d20031215.txt", L"\\d20031231.txt", L"\\d20040101.txt", L"\\d20040110.txt"}},
        // Across a month: day 31 of January lies between the 11th of one month and the 1st of the next.
        {{2004, 1, 11}, {2004, 2, 1}, {L"\\d20040111.txt", L"\\d20040131.txt", L"\\d20040201.txt"}},
        {{2004, 1, 1}, {2004, 1, 1}, {L"\\d20040101.txt"}},
        {{2004, 2, 2}, {2004, 1, 1}, {}},
    };
    for (const Case &c : cases) {
        SearchRequest *request = SinkRequest(sink, L"*.txt", L"");
        request->dateFilterOn = 1;
        request->fromYear = c.from[0], request->fromMonth = c.from[1], request->fromDay = c.from[2];
        request->toYear = c.to[0], request->toMonth = c.to[1], request->toDay = c.to[2];
        EXPECT_EQ(Run(request), c.expected) << c.from[0] << "-" << c.from[1] << "-" << c.from[2];
    }
}

// Starts the request on its own thread.
void Start(SearchRequest *request)
{
    // Closing the handle does not end the thread, so callers learn of its end from doneCount and
    // RunningSearches. A failed ASSERT leaves only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    HANDLE thread = CreateThread(nullptr, 0, SearchThreadProc, request, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseHandle(thread);
}

TEST_F(Search, StopKeepsTheRowsFoundSoFar)
{
    AddManyFiles(dev, 40, 100);
    ASSERT_NO_FATAL_FAILURE(Start(SinkRequest(sink, L"*.txt", L"")));
    // Waiting for a first row makes sure the stop meets a search that is already under way.
    ASSERT_TRUE(WaitUntil([&] { return !sink.rows.empty(); }));
    StopSearches();
    // The count alone is not enough: the thread may still be finishing after it reports, and
    // TearDown must not destroy the sink under it.
    ASSERT_TRUE(WaitUntil([&] { return sink.doneCount >= 0 && RunningSearches == 0; }));
    EXPECT_EQ(sink.doneCount, (int)sink.rows.size()) << "the status counts the rows that were sent";
    // 4000 is 40 times 100, the numbers given to AddManyFiles; fewer rows prove that the walk was
    // cut short.
    EXPECT_LT(sink.rows.size(), 4000u);
}

TEST_F(Search, AStopIsNotUndoneByTheNextSearchOrALateStart)
{
    AddManyFiles(dev, 40, 100);
    // A stop left behind: the next search clears StopRequested, yet the stopped one stays stopped.
    SearchSink other;
    CreateSink(other);
    SearchRequest *next = nullptr;
    // Stops the running search and at once prepares another request, which sets StopRequested back
    // to 0. A search that looked at nothing but that flag would miss the stop and run on to all
    // 4000 rows.
    sink.onFirstRows = [&] {
        StopSearches();
        next = SinkRequest(other, L"nothing.here", L"");
        EXPECT_EQ(StopRequested, 0);
    };
    ASSERT_NO_FATAL_FAILURE(Start(SinkRequest(sink, L"*.txt", L"")));
    ASSERT_TRUE(WaitUntil([&] { return sink.doneCount >= 0 && RunningSearches == 0; }));
    EXPECT_LT(sink.rows.size(), 4000u) << "the stopped search did not resume";
    // This request was only built and never run, so the test has to free it.
    FreeSearchRequest(next);
    DestroySink(other);

    // A stop before the thread has started is kept.
    sink.rows.clear();
    sink.doneCount = -1;
    // The request must exist before the stop: building one clears StopRequested, as checked above.
    SearchRequest *request = SinkRequest(sink, L"*.txt", L"");
    StopSearches();
    SearchThreadProc(request);
    // One row is tolerated, in case the walk sends it before it looks at the stop.
    EXPECT_LE(sink.rows.size(), 1u);
}

TEST_F(Search, TheSharedStopFlagStopsASearch)
{
    AddManyFiles(dev, 40, 100);
    ASSERT_NO_FATAL_FAILURE(Start(SinkRequest(sink, L"*.txt", L"")));
    ASSERT_TRUE(WaitUntil([&] { return !sink.rows.empty(); }));
    // Set directly, without StopSearches, so only the shared flag can end this search.
    StopRequested = 1; // as the Properties dialog does when it closes
    ASSERT_TRUE(WaitUntil([&] { return sink.doneCount >= 0 && RunningSearches == 0; }));
    EXPECT_LT(sink.rows.size(), 4000u);
    StopRequested = 0;
}

} // namespace
