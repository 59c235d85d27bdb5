#include "common/byte_view.h"
#include "common/debug_log.h"
#include "common/streams/input_stream.h"
#include "common/streams/output_stream.h"
#include "common/text.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using namespace Common;
using testing::ElementsAre;

std::vector<std::string> linesOf(InputStream&& stream)
{
    std::vector<std::string> lines;
    stream >> InputStream::readLine;
    while (!stream.isEOF())
        stream >> lines.emplace_back();
    return lines;
}

TEST(Streams, AFileLosesItsCarriageReturnsAndEndsWithAnEmptyLine)
{
    const std::string path = testing::TempDir() + "streams-" + std::to_string(getpid());
    OutputStreamToFile(path, false).write("replaced");
    OutputStreamToFile(path, false).write("a\r\n");
    OutputStreamToFile(path, true).write("b\rc\n");

    EXPECT_THAT(linesOf(InputStreamFromFile(path)), ElementsAre("a", "bc", ""));
    unlink(path.c_str());
    EXPECT_FALSE(InputStreamFromFile(path).isOpen());
    EXPECT_THAT(linesOf(InputStreamFromFile(path)), ElementsAre());
}

TEST(Streams, TheApplicationsLogLiesInTheCurrentDirectoryAndIsAppendedToOnRequest)
{
    const Testing::TemporaryDirectory directory;
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
    const std::string log = GetApplicationName() + ".log";

    OutputStreamToFile(false).write("first\n");
    OutputStreamToFile(true).write("second\n");
    EXPECT_EQ(directory.read(log), "first\nsecond\n");
    OutputStreamToFile(false).write("anew\n");
    EXPECT_EQ(directory.read(log), "anew\n");
}

TEST(Streams, AReadErrorEndsTheInputAndShows)
{
    InputStreamFromFile directory("/");
    std::string line;
    directory >> InputStream::readLine >> line;
    EXPECT_TRUE(directory.isEOF());
    EXPECT_TRUE(directory.hasFailed());
}

TEST(Streams, TheRestOfAPipeIsRead)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "a\nb", 3), 3);
    InputStreamFromFile stream("/proc/self/fd/" + std::to_string(ends[0]));
    close(ends[0]);
    close(ends[1]);

    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "a\nb");
    EXPECT_FALSE(stream.hasFailed());
}

TEST(Streams, BuffersKeepCarriageReturnsAndPadShortReads)
{
    EXPECT_THAT(linesOf(InputStreamFromBuffer("x\r\ny\n\rz")), ElementsAre("x\r", "y", "z"));

    OutputStreamToBuffer buffer;
    buffer.write("abc");
    std::string part = "????";
    EXPECT_EQ(buffer.read(1, part), 2u);
    EXPECT_EQ(part, "bc  ");
    EXPECT_EQ(buffer.read(9, part), 0u);
}

TEST(Streams, ALimitedLineStopsOneCharacterPastTheLimitAndTheRestIsPassedOver)
{
    const std::string path = testing::TempDir() + "limited-" + std::to_string(getpid());
    OutputStreamToFile(path, false).write("abc\r\nabcd\nabcdefgh\r\nxy\n");
    InputStreamFromFile file(path);
    InputStreamFromBuffer buffer("abc\nabcd\nabcdefgh\r\nxy\n");
    for (InputStream* stream : std::initializer_list<InputStream*>{&file, &buffer}) {
        stream->setLineLimit(3);
        std::vector<std::string> lines;
        *stream >> InputStream::readLine;
        while (!stream->isEOF())
            *stream >> lines.emplace_back();
        // A file shows its end only to one more read, which gives one more empty line.
        lines.resize(4);
        EXPECT_THAT(lines, ElementsAre("abc", "abcd", "abcd", "xy"));
    }
    unlink(path.c_str());
}

struct DebugLogTest : testing::Test {
    DebugLogTest() { DebugLog::addSink(0x6, sink); }
    ~DebugLogTest() override { DebugLog::clearSinks(); }

    std::shared_ptr<OutputStreamToBuffer> sink = std::make_shared<OutputStreamToBuffer>();
};

TEST_F(DebugLogTest, ASinkGetsTheMessagesThatShareABitWhileTheLogIsEnabled)
{
    DebugLog::print("another mask");
    DebugLog::disable();
    DebugLog::print(0x2, "disabled");
    DebugLog::enable();
    DebugLog::write(0x3, "100%s", false, false);
    DebugLog::print(0x4, "%d", 7);

    EXPECT_THAT(sink->getBuffer(), testing::MatchesRegex("100%s\\[[0-9-]{10} [0-9:]{8}\\] 7\n"));
}

TEST_F(DebugLogTest, AHexDumpAlignsItsCharacters)
{
    DebugLog::hexDump(0x2, bytesOfText("ABCDEFGHIJKLMNOP\x7F\n"));

    EXPECT_THAT(sink->getBuffer(),
                testing::HasSubstr("]  000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\n"));
    EXPECT_THAT(sink->getBuffer(), testing::EndsWith("]  010  7F 0A" + std::string(43, ' ') + "..\n"));
}

} // namespace
