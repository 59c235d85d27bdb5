#include "script/reader/input_file_reader.h"
#include "tests/cli/apply_fixture.h"
#include "tests/support/command_runner.h"
#include "tests/support/descriptors.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Testing;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

namespace {

/// An old controller with none of the optional settings: RAID 5 on four drives, and a spare.
constexpr char kPlainServer[] = R"({"host": {"time": 1767607200}, "controllers": [{
    "slot": 1, "serial": "SN0001", "firmwareBuild": 0,
    "features": {"laterFlags": false, "powerModes": false, "videoOnDemand": false, "cacheWithoutBattery": false,
                 "encryption": false},
    "cache": {"readSize": 256, "writeSize": 768},
    "background": {"surfaceDelay": 30, "maxParallelScans": 1},
    "parameters": {"rebuildPriority": 64, "expandPriority": 64},
    "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 585937500},
               {"port": "1I", "box": 1, "bay": 2, "blocks": 585937500},
               {"port": "1I", "box": 1, "bay": 3, "blocks": 585937500},
               {"port": "1I", "box": 1, "bay": 4, "blocks": 585937500},
               {"port": "1I", "box": 1, "bay": 5, "blocks": 585937500}],
    "logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2, 3], "spareDrives": [4], "blocks": 208896000,
                       "offset": 0, "blocksPerDrive": 69632000, "identifier": "60000000000000000000000000000001"}]}]})";

/// Whether a process other than this one holds the file of this name open for writing.
bool isOpenedForWritingByAnother(const std::string& path)
{
    struct stat wanted {};
    if (::stat(path.c_str(), &wanted) != 0)
        return false;
    const std::string self = std::to_string(::getpid());
    std::error_code ignored;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string pid = process.path().filename().string();
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
            struct stat held {};
            if (::stat(fd.path().c_str(), &held) != 0 || held.st_dev != wanted.st_dev || held.st_ino != wanted.st_ino)
                continue;
            struct stat link {};
            if (::lstat(fd.path().c_str(), &link) == 0 && (link.st_mode & S_IWUSR) != 0)
                return true;
        }
    }
    return false;
}

class Capture : public testing::Test {
    void SetUp() override { setenv("TZ", "UTC0", 1); }
};

/// What follows `opening` in each line that begins with it.
std::vector<std::string> valuesOf(const std::string& text, const std::string& opening)
{
    std::vector<std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(opening))
            values.push_back(line.substr(opening.size()));
    }
    return values;
}

TEST_F(Capture, WritesTheIniForm)
{
    EXPECT_EQ(CommandRunner(kPlainServer).capture("a.ini"), R"(; Date captured: Mon Jan  5 10:00:00 2026

; Version: 2.40.13.0

Action= Configure
Method= Custom


; __________________________ Controller Specifications SLOT 1 ________________________________
;
; Controller QEL Korvane Q603, FirmwareVersion 1.00
; SerialNumber SN0001
; DriverName vxkv
; DriverVersion 1.0.0
; SSDFendrel Not Supported
Controller= SLOT 1
ReadCache= 25
WriteCache= 75
RebuildPriority= Medium
ExpandPriority= Medium
SurfaceScanMode= Idle
SurfaceScanDelay= 3
DriveWriteCache= Disabled

; Array Specifications
Array= A
; Array Drive Type is SAS
; Array Free Space    985 GBytes
; 1I:1:1 (300 GB, SAS), 1I:1:2 (300 GB, SAS), 1I:1:3 (300 GB, SAS), 1I:1:4 (300 GB, SAS)
Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4
OnlineSpare= 1I:1:5

; Logical Drive Specifications
LogicalDrive= 1
RAID= 5
Size= 102000
; SizeBlocks= 208896000
Sectors= 32
StripSize= 256
Caching= Enabled
; VolumeUniqueID= 60000000000000000000000000000001
)");
}

TEST_F(Capture, WritesTheXmlForm)
{
    EXPECT_EQ(CommandRunner(kPlainServer).capture("a.XmL"),
              "<?xml version=\"1.0\"?>\n"
              "<Config.document>\n"
              "<!-- Date captured: Mon Jan  5 10:00:00 2026\n -->\n"
              "<!-- Version: 2.40.13.0 -->\n"
              "<Action>Configure</Action>\n"
              "<Method>Custom</Method>\n\n"
              "<Controller ID=\"SLOT 1\">\n"
              "\t<!-- Controller QEL Korvane Q603, FirmwareVersion 1.00 -->\n"
              "\t<!-- SerialNumber SN0001 -->\n"
              "\t<ReadCache>25</ReadCache>\n"
              "\t<WriteCache>75</WriteCache>\n"
              "\t<RebuildPriority>Medium</RebuildPriority>\n"
              "\t<ExpandPriority>Medium</ExpandPriority>\n"
              "\t<SurfaceScanMode>Idle</SurfaceScanMode>\n"
              "\t<SurfaceScanDelay>3</SurfaceScanDelay>\n"
              "\t<DriveWriteCache>Disabled</DriveWriteCache>\n"
              "\t<Array ID=\"A\">\n"
              "\t<DriveType>SAS</DriveType>\n"
              "\t<FreeSpaceKB>1032606904</FreeSpaceKB>\n"
              "\t\t<!-- 1I:1:1 (300 GB, SAS),1I:1:2 (300 GB, SAS),1I:1:3 (300 GB, SAS),1I:1:4 (300 GB, SAS) -->\n"
              "\t\t<Drive>1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4</Drive>\n"
              "\t\t<OnlineSpare>1I:1:5</OnlineSpare>\n"
              "\t\t<LogicalDrive ID=\"1\">\n"
              "\t\t\t<Raid>5</Raid>\n"
              "\t\t\t<Size>102000</Size>\n"
              "\t\t\t<!--SizeBlocks= 208896000 -->\n"
              "\t\t\t<Sectors>32</Sectors>\n"
              "\t\t\t<StripeSize>256</StripeSize>\n"
              "\t\t\t<Caching>Enabled</Caching>\n"
              "\t\t\t<VolumeUniqueID>60000000000000000000000000000001</VolumeUniqueID>\n"
              "\t\t</LogicalDrive>\n"
              "\t</Array>\n"
              "</Controller>\n\n"
              "</Config.document>\n");
}

void expectHarmlessAndReadable(const std::string& machine)
{
    CommandRunner tool(machine);
    for (const char* name : {"a.ini", "a.xml"}) {
        const Outcome outcome = tool.run({"-c", name});
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty());

        CError errors(tool.path("reader.txt"));
        const InputFileReader script(tool.path(name), /*reset=*/false, errors);
        EXPECT_TRUE(script.readOk() && script.isConfigure() && script.isCustom()) << tool.read(name);
        EXPECT_EQ(script.getCommand().blocks().size(), 1u);
    }
    EXPECT_EQ(std::system(("xmllint --noout " + tool.path("a.xml")).c_str()), 0);
}

TEST_F(Capture, ChangesNothingAndIsAValidScript)
{
    expectHarmlessAndReadable(kPlainServer);
    for (const char* change : {"{}", R"({"mixedMode": true})", R"({"features": {"surfaceDelay": false}})",
                               R"({"driver": "zciss"})", R"({"driver": "aacraid"})", R"({"logicalDrives": []})",
                               R"({"cache": {"present": false}})", R"({"hbaMode": true, "logicalDrives": []})"}) {
        SCOPED_TRACE(change);
        nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
        machine["controllers"][0].merge_patch(nlohmann::json::parse(change));
        expectHarmlessAndReadable(machine.dump());
    }
}

TEST_F(Capture, PutsEachLogicalDriveUnderItsArray)
{
    const std::string text = CommandRunner(example("configured.json")).capture();

    EXPECT_THAT(valuesOf(text, "Array= "), ElementsAre("A", "B"));
    EXPECT_THAT(valuesOf(text, "Drive= "), ElementsAre("1I:1:1, 1I:1:2", "2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4"));
    EXPECT_THAT(valuesOf(text, "OnlineSpare= "), ElementsAre("No", "2I:1:5"));
    EXPECT_THAT(valuesOf(text, "RAID= "), ElementsAre("1", "5", "5"));
    EXPECT_THAT(valuesOf(text, "Size= "), ElementsAre("204000", "510000", "1020000"));
    EXPECT_THAT(text, HasSubstr("; Unassigned Drives\n; 2I:1:6 (600.1 GB, SAS)\n"));
}

TEST_F(Capture, ListsDrivesWithFourKilobyteBlocksApart)
{
    CommandRunner tool(R"({"controllers": [{"slot": 1, "features": {"nativeBlocks4K": false}, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 585937500},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 585937500, "blockSize": 4096}]}]})");

    EXPECT_THAT(tool.capture(), HasSubstr("; Unassigned Drives\n; 1I:1:1 (300 GB, SAS)\n"
                                          "; 4K blocksize Physical Drives\n; 1I:1:2 ("));
    EXPECT_THAT(tool.capture("a.xml"), HasSubstr("\t<!-- 4K blocksize Physical Drives 1I:1:2 ("));
}

TEST_F(Capture, ReportsAFileThatItCannotOpenOrFill)
{
    CommandRunner tool(kPlainServer);

    const Outcome unopened = tool.run({"-c", "nodir/x.ini"});
    EXPECT_EQ(unopened.status, 50);
    EXPECT_EQ(unopened.errors, "ERROR: (2866) Failure opening capture file, File name: nodir/x.ini\n");
    EXPECT_THAT(unopened.commands, IsEmpty());

    // One that opens and then does not take the capture is a failed write, and says why.
    const Outcome full = tool.run({"-c", "/dev/full"});
    EXPECT_EQ(full.status, statusOf(3002));
    EXPECT_EQ(full.errors,
              "ERROR: (3002) Command Failed, the capture could not be written: No space left on device, File name: "
              "/dev/full\n");

    // A pipe whose reader goes once the run has opened it: the write fails, and the run says so rather than end
    // with the write's SIGPIPE. The pipe is full, so the run cannot write the capture and end before the reader
    // goes, however slowly this test is scheduled.
    const std::string pipe = tool.path("pipe.ini");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int filler = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string block(4096, ';');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    Outcome unread;
    std::thread run([&] { unread = tool.run({"-c", "pipe.ini"}); });
    while (!isOpenedForWritingByAnother(pipe))
        std::this_thread::yield();
    ::close(std::exchange(reader, -1));
    run.join();
    ::close(filler);
    EXPECT_EQ(unread.status, statusOf(3002));
    EXPECT_EQ(unread.errors,
              "ERROR: (3002) Command Failed, the capture could not be written: Broken pipe, File name: pipe.ini\n");
}

TEST_F(Capture, AFileWithoutRoomForTheNewCaptureKeepsTheEarlierOne)
{
    CommandRunner tool(kPlainServer);
    const std::string capture = tool.capture("a.ini");
    const std::string earlier = "; an earlier capture\n";
    const std::uint64_t growth = capture.size() - earlier.size();
    struct Case {
        std::optional<std::string> earlier; ///< None: there is no file, and one that the run makes goes again.
        std::uint64_t room;
        bool isReplaced;
    };
    const Case cases[] = {
        {earlier, 0, false},
        {earlier, growth - 1, false},
        {earlier, growth, true},
        // Written over in place, it needs no room, and loses what the earlier one had beyond it.
        {capture + std::string(100, ';'), 0, true},
        {"", growth, false},
        {std::nullopt, 0, false},
        {std::nullopt, capture.size() - 1, false},
        {std::nullopt, capture.size(), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE((row.earlier ? std::to_string(row.earlier->size()) + " bytes before" : std::string("no file")) +
                     ", room for " + std::to_string(row.room));
        tool.remove("a.ini");
        if (row.earlier)
            tool.write("a.ini", *row.earlier);
        const Outcome outcome = tool.withFileRoom(row.room).run({"-c", "a.ini"});
        EXPECT_EQ(outcome.status, row.isReplaced ? 0 : statusOf(3002)) << outcome;
        const std::string unwritten =
            "ERROR: (3002) Command Failed, the capture could not be written: No space left on device, File name: "
            "a.ini\n";
        if (!row.isReplaced && row.room == 0) {
            // Without room for the error file either, its entries go to standard error, and none is left.
            EXPECT_FALSE(tool.exists("error.ini"));
            EXPECT_THAT(outcome.diagnostics, testing::StartsWith(unwritten));
        } else if (!row.isReplaced) {
            EXPECT_EQ(outcome.errors, unwritten);
        }
        EXPECT_EQ(tool.read("a.ini"), row.isReplaced ? capture : row.earlier.value_or(""));
        EXPECT_EQ(tool.exists("a.ini"), row.isReplaced || row.earlier);
    }
}

/// Marks a file as taking appends only, where the file system and the test's rights allow, and unmarks it at the end.
class AppendOnlyFile {
public:
    explicit AppendOnlyFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        m_isSet = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0 && setFlags(m_flags | FS_APPEND_FL);
    }
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;
    ~AppendOnlyFile()
    {
        if (m_isSet)
            setFlags(m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isSet() const { return m_isSet; }

private:
    bool setFlags(int flags) const { return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0; }

    int m_fd;
    int m_flags = 0;
    bool m_isSet = false;
};

TEST_F(Capture, RefusesAFileThatTakesAppendsOnlyBeforeLookingForControllers)
{
    CommandRunner tool(kPlainServer);
    const std::string earlier = "; an earlier capture\n";
    const AppendOnlyFile file(tool.write("a.ini", earlier));
    if (!file.isSet())
        GTEST_SKIP() << "the file system or the rights of this test do not let a file take appends only";
    // Where no controller is taken, the file that cannot be emptied is reported too.
    for (const Arguments& arguments : {Arguments{"-c", "a.ini"}, Arguments{"-c", "a.ini", "-external"}}) {
        const Outcome outcome = tool.run(arguments);
        EXPECT_EQ(outcome.status, 50) << outcome;
        EXPECT_EQ(outcome.errors, "ERROR: (2866) Failure opening capture file, File name: a.ini\n");
        EXPECT_THAT(outcome.commands, IsEmpty());
        EXPECT_EQ(tool.read("a.ini"), earlier);
    }
}

/// The text without its first line, which holds the date.
std::string afterTheDate(const std::string& text)
{
    return text.substr(std::min(text.find('\n'), text.size()));
}

TEST_F(Capture, PutsTheNewCaptureInPlaceWholeAndKeepsWhatTheFileWas)
{
    CommandRunner tool(kPlainServer);
    const std::string earlier = "; an earlier capture\n";
    const std::string capture = tool.capture("a.ini");
    const std::vector<std::string> before = namesIn(tool.path());

    // A reader of the earlier capture, as a backup that copies it, goes on reading it whole: the new text goes in
    // beside it, and takes its name in one step, so that no moment shows the one written over the other.
    tool.write("a.ini", earlier);
    ASSERT_EQ(::chown(tool.path("a.ini").c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(tool.path("a.ini").c_str(), 0640), 0);
    const bool hasAttribute = ::setxattr(tool.path("a.ini").c_str(), "user.kept", "yes", 3, 0) == 0;
    const int reader = ::open(tool.path("a.ini").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(tool.run({"-c", "a.ini"}).isClean());
    std::string seen(earlier.size() + 1, '\0');
    seen.resize(static_cast<std::size_t>(std::max<ssize_t>(::pread(reader, seen.data(), seen.size(), 0), 0)));
    ::close(reader);
    EXPECT_EQ(seen, earlier);
    EXPECT_EQ(tool.read("a.ini"), capture);
    struct stat status {};
    ASSERT_EQ(::stat(tool.path("a.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234U);
    EXPECT_EQ(status.st_gid, 5678U);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    if (hasAttribute) {
        char value[4] = {};
        EXPECT_EQ(::getxattr(tool.path("a.ini").c_str(), "user.kept", value, sizeof value), 3);
        EXPECT_STREQ(value, "yes");
    }
    EXPECT_EQ(namesIn(tool.path()), before) << "nothing is left beside it";

    // A link stays a link, to the file that takes the capture; each name of a file of two shows the capture, which
    // is then written where the file is.
    tool.write("target.ini", earlier);
    ASSERT_EQ(::symlink("target.ini", tool.path("link.ini").c_str()), 0);
    ASSERT_EQ(::link(tool.path("target.ini").c_str(), tool.path("second.ini").c_str()), 0);
    EXPECT_TRUE(tool.run({"-c", "link.ini"}).isClean());
    EXPECT_TRUE(std::filesystem::is_symlink(tool.path("link.ini")));
    EXPECT_EQ(tool.read("target.ini"), capture);
    EXPECT_EQ(tool.read("second.ini"), capture);
}

/// A name relative to the runner's directory that, joined to it, is as long as a path may be; its directories are made.
std::string nameAtTheLengthLimit(const CommandRunner& tool, const std::string& fileName)
{
    constexpr std::size_t kDirectoryName = 200;
    const std::size_t base = tool.path().size();
    std::string name;
    while (PATH_MAX - 1 - base - name.size() > NAME_MAX) {
        name += std::string(kDirectoryName, 'd') + "/";
        std::filesystem::create_directory(tool.path(name));
    }
    return name + std::string(PATH_MAX - 1 - base - name.size() - fileName.size(), 'f') + fileName;
}

/// The names in the runner's directory, but for those of the runs' own files.
std::vector<std::string> madeIn(const CommandRunner& tool)
{
    std::vector<std::string> names = namesIn(tool.path());
    std::erase_if(names, [](const std::string& name) {
        return name == "error.ini" || name == "stdout.txt" || name == "stderr.txt" || name == "commands.log";
    });
    return names;
}

TEST_F(Capture, ANameThatLeadsNowhereTakesTheCaptureWhereItLeadsOrNothingIsMade)
{
    CommandRunner tool(kPlainServer);
    const std::string capture = tool.capture("a.ini");
    const std::string longName = nameAtTheLengthLimit(tool, ".ini");
    const std::string longTarget = nameAtTheLengthLimit(tool, "t.ini");
    ASSERT_EQ(::mkdir(tool.path("sub").c_str(), 0755), 0);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; ///< Each link, and where it leads.
        std::string given;
        std::string file; ///< Where the capture goes; none for a run that cannot write it.
    };
    const Case cases[] = {
        {"a link that leads nowhere", {{"l.ini", "t.ini"}}, "l.ini", "t.ini"},
        {"a link to a link that leads nowhere", {{"l.ini", "m.ini"}, {"m.ini", "sub/t.ini"}}, "l.ini", "sub/t.ini"},
        {"a link from a directory, by an absolute name", {{"sub/l.ini", tool.path("t.ini")}}, "sub/l.ini", "t.ini"},
        {"a link to a path as long as a name may be", {{"l.ini", longTarget}}, "l.ini", longTarget},
        {"a path as long as a name may be", {}, longName, longName},
        {"a link into a directory that is missing", {{"l.ini", "missing/t.ini"}}, "l.ini", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        for (const auto& [link, target] : row.links)
            ASSERT_EQ(::symlink(target.c_str(), tool.path(link).c_str()), 0);
        const std::vector<std::string> before = madeIn(tool);

        // Ended by a signal before the capture goes in, it leaves no file where none was.
        if (!row.file.empty()) {
            const Outcome ended = tool.interruptedAfter(1, SIGTERM).run({"-c", row.given});
            EXPECT_EQ(ended.status, SIGTERM) << ended;
            EXPECT_EQ(madeIn(tool), before);
            EXPECT_FALSE(tool.exists(row.file));
        }

        const Outcome outcome = tool.run({"-c", row.given});
        EXPECT_EQ(outcome.status, row.file.empty() ? 50 : 0) << outcome;
        if (row.file.empty()) {
            EXPECT_EQ(madeIn(tool), before);
        } else {
            EXPECT_EQ(tool.read(row.file), capture);
        }
        for (const auto& [link, target] : row.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(tool.path(link)));
            tool.remove(link);
        }
        if (!row.file.empty())
            tool.remove(row.file);
    }
}

// Where the error file cannot be written, its entries go to standard error. One that nobody reads any more, a pipe or
// a socket whose reader has gone, leaves the run to end as it would have: the write's SIGPIPE does not end it.
TEST_F(Capture, AStandardErrorWhoseReaderHasGoneChangesNeitherWhatTheRunDoesNorItsStatus)
{
    CommandRunner tool(kPlainServer);
    const Arguments runs[] = {
        {"-c", "b.ini", "-e", "nodir/e.ini", "-external"},
        {"-c", "nodir/b.ini", "-e", "nodir/e.ini"},
    };
    for (const Arguments& arguments : runs) {
        tool.remove("b.ini");
        const Outcome said = tool.run(arguments);
        ASSERT_THAT(said.diagnostics, HasSubstr("ERROR: ("));
        const bool isCaptured = tool.exists("b.ini");
        for (const bool isSocket : {false, true}) {
            SCOPED_TRACE(arguments[1] + (isSocket ? ", a socket" : ", a pipe"));
            const int writer = endWhoseReaderHasGone(isSocket);
            ASSERT_GE(writer, 0);
            tool.remove("b.ini");
            const Outcome unread = tool.withStandardError(writer).run(arguments);
            ::close(writer);
            EXPECT_EQ(unread.status, said.status);
            EXPECT_EQ(tool.exists("b.ini"), isCaptured);
        }
    }
}

/// Whether a file opened in the directory of `target` is the one that its new text is written to beside it: one with a
/// name of its own that begins with the target's, or one without a name, which the kernel shows by its number.
bool isBeside(const std::string& opened, const std::string& target)
{
    return opened.starts_with("." + target + ".") || opened.starts_with("#");
}

/// The mode that each file in a directory has when it is opened, as the kernel lets the opening go on, where the rights
/// of this test allow it to hold opens back. Watches until it is destroyed. `onOpening` sees each opening, with the
/// process that opens, before the opening goes on.
class ModesAtOpening {
public:
    struct Opening {
        std::string name;
        mode_t mode;
    };
    using Observer = std::function<void(const Opening&, pid_t)>;

    explicit ModesAtOpening(const std::string& directory, Observer onOpening = {})
        : m_onOpening(std::move(onOpening)),
          m_watch(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC)),
          m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        if (m_watch < 0 || m_stop < 0 ||
            ::fanotify_mark(m_watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, directory.c_str()) !=
                0)
            return;
        m_isWatching = true;
        m_thread = std::thread([this] { watch(); });
    }
    ModesAtOpening(const ModesAtOpening&) = delete;
    ModesAtOpening& operator=(const ModesAtOpening&) = delete;
    ~ModesAtOpening()
    {
        finish();
        for (const int fd : {m_watch, m_stop}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    bool isWatching() const { return m_isWatching; }

    /// Stops watching, and gives what was opened meanwhile.
    std::vector<Opening> finish()
    {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            static_cast<void>(::write(m_stop, &one, sizeof one));
            m_thread.join();
        }
        // Opens that nobody answers would wait for ever.
        if (m_watch >= 0)
            ::close(std::exchange(m_watch, -1));
        return m_openings;
    }

private:
    void watch()
    {
        for (;;) {
            pollfd ready[] = {{.fd = m_watch, .events = POLLIN, .revents = 0},
                              {.fd = m_stop, .events = POLLIN, .revents = 0}};
            if (::poll(ready, 2, -1) < 0 && errno != EINTR)
                return;
            if (ready[1].revents != 0)
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t size = ::read(m_watch, buffer, sizeof buffer);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                 size > 0 && FAN_EVENT_OK(event, size - (reinterpret_cast<char*>(event) - buffer));
                 event =
                     reinterpret_cast<fanotify_event_metadata*>(reinterpret_cast<char*>(event) + event->event_len)) {
                if (event->fd < 0)
                    continue;
                struct stat status {};
                std::string name(PATH_MAX, '\0');
                const ssize_t length =
                    ::readlink(("/proc/self/fd/" + std::to_string(event->fd)).c_str(), name.data(), name.size());
                name.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
                if (::fstat(event->fd, &status) == 0) {
                    m_openings.push_back({std::filesystem::path(name).filename().string(), status.st_mode & 07777});
                    if (m_onOpening)
                        m_onOpening(m_openings.back(), event->pid);
                }
                const fanotify_response allowed{.fd = event->fd, .response = FAN_ALLOW};
                static_cast<void>(::write(m_watch, &allowed, sizeof allowed));
                ::close(event->fd);
            }
        }
    }

    Observer m_onOpening;
    int m_watch;
    int m_stop;
    bool m_isWatching = false;
    std::vector<Opening> m_openings;
    std::thread m_thread;
};

TEST_F(Capture, GivesTheNewCaptureNoWiderAccessThanTheEarlierOne)
{
    // A directory whose new files take its group, and an earlier capture that only its owner may read: no moment lets
    // another user open the new capture, and its group stays the earlier one's.
    CommandRunner tool(kPlainServer);
    ASSERT_EQ(::mkdir(tool.path("shared").c_str(), 0775), 0);
    ASSERT_EQ(::chown(tool.path("shared").c_str(), 0, 5678), 0);
    ASSERT_EQ(::chmod(tool.path("shared").c_str(), 02775), 0);
    tool.write("shared/a.ini", "; an earlier capture\n");
    ASSERT_EQ(::chown(tool.path("shared/a.ini").c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(tool.path("shared/a.ini").c_str(), 0600), 0);

    ModesAtOpening opened(tool.path("shared"));
    const mode_t umask = ::umask(0);
    const Outcome outcome = tool.run({"-c", "shared/a.ini"});
    ::umask(umask);
    const std::vector<ModesAtOpening::Opening> openings = opened.finish();

    EXPECT_TRUE(outcome.isClean()) << outcome;
    struct stat status {};
    ASSERT_EQ(::stat(tool.path("shared/a.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0U);
    EXPECT_EQ(status.st_gid, 0U);
    EXPECT_EQ(status.st_mode & 07777, 0600U);
    if (!opened.isWatching())
        GTEST_SKIP() << "the rights of this test do not let it see the mode of a file as it is opened";
    std::vector<mode_t> besideModes;
    for (const ModesAtOpening::Opening& opening : openings) {
        if (isBeside(opening.name, "a.ini"))
            besideModes.push_back(opening.mode);
    }
    EXPECT_THAT(besideModes, Not(IsEmpty()));
    for (const mode_t mode : besideModes)
        EXPECT_EQ(mode & 077, 0U) << std::oct << mode;
}

TEST_F(Capture, KeepsTheEarlierCaptureWhereAFileSizeLimitOrAFullDiskStopsTheNewOne)
{
    CommandRunner tool(kPlainServer);
    const std::string capture = tool.capture("a.ini");
    const std::uint64_t limit = capture.size() - 1;
    const std::string shorter = "; an earlier capture\n";
    const std::string longer = capture + std::string(100, ';');
    struct Case {
        const char* name;
        std::string earlier;
        bool reservesRoom;
        bool hasSecondName;
    };
    // Where room cannot be made ahead of the writes, the limit stops them as a full disk would.
    const Case cases[] = {
        {"room made ahead", shorter, true, false},
        {"no room made ahead", shorter, false, false},
        {"no room made ahead, written in place", shorter, false, true},
        {"no room made ahead, over a longer file", longer, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        tool.remove("b.ini");
        tool.write("a.ini", row.earlier);
        if (row.hasSecondName) {
            ASSERT_EQ(::link(tool.path("a.ini").c_str(), tool.path("b.ini").c_str()), 0);
        }
        const Outcome outcome =
            tool.withFileSystem({.reservesRoom = row.reservesRoom, .sizeLimit = limit}).run({"-c", "a.ini"});
        EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
        EXPECT_EQ(outcome.errors,
                  "ERROR: (3002) Command Failed, the capture could not be written: File too large, File name: a.ini\n");
        EXPECT_EQ(tool.read("a.ini"), row.earlier);

        // With room for it, it is written as anywhere else.
        const Outcome roomy = tool.withFileSystem({.reservesRoom = row.reservesRoom, .sizeLimit = capture.size() + 64})
                                  .run({"-c", "a.ini"});
        EXPECT_TRUE(roomy.isClean()) << roomy;
        EXPECT_EQ(afterTheDate(tool.read("a.ini")), afterTheDate(capture));
    }
}

TEST_F(Capture, ReportsAnErrorFileThatCannotBeWritten)
{
    // Its entries go to standard error with the error that says why, which a run that had no error of its own ends
    // with.
    nlohmann::json newer = nlohmann::json::parse(example("configured.json"));
    newer["controllers"][0]["logicalDrives"][2]["config"] = {{"version", 17}};
    struct Case {
        std::string machine;
        Arguments arguments;
        std::string entries;
        int status;
        int statusWithoutTheFile;
    };
    const Case cases[] = {
        {kPlainServer,
         {"-c", "nodir/x.ini"},
         "ERROR: (2866) Failure opening capture file, File name: nodir/x.ini\n",
         50,
         50},
        {newer.dump(), {"-c", "a.ini"}, "Warning: (3033) ", statusOf(3002), 0},
    };
    for (const Case& row : cases) {
        const auto withErrorFile = [&row](const char* name) {
            Arguments arguments = row.arguments;
            arguments.insert(arguments.end(), {"-e", name});
            return arguments;
        };
        CommandRunner tool(row.machine);
        const Outcome outcome = tool.run(withErrorFile("/dev/full"));
        EXPECT_EQ(outcome.status, row.status) << outcome;
        EXPECT_THAT(outcome.diagnostics,
                    AllOf(testing::StartsWith(row.entries),
                          testing::EndsWith("ERROR: (3002) Command Failed, the error file could not be written: No "
                                            "space left on device, File name: /dev/full\n")));

        // An error file that cannot be opened at all has the entries on standard error alone.
        const Outcome unopened = tool.run(withErrorFile("nodir/error.ini"));
        EXPECT_EQ(unopened.status, row.statusWithoutTheFile) << unopened;
        EXPECT_THAT(unopened.diagnostics, AllOf(testing::StartsWith(row.entries), Not(HasSubstr("(3002)"))));
    }

    // A plain file that does not take the whole list, as a file size limit or a full disk leaves it, goes, whether
    // the run made it or an earlier run's list was there: an empty one would be taken for a run without errors, and
    // an earlier list for this one's. (Standard error, a file here too, is held to the limit as well.)
    for (const bool isThereBefore : {false, true}) {
        SCOPED_TRACE(isThereBefore ? "an earlier list" : "no file before");
        CommandRunner tool(kPlainServer);
        if (isThereBefore)
            tool.write("error.ini", "ERROR: (2821) No controllers detected\n");
        const Outcome cut =
            tool.withFileSystem({.sizeLimit = CommandRunner::kRoomForTheLocksAlone}).run({"-c", "nodir/x.ini"});
        EXPECT_EQ(cut.status, 50) << cut;
        EXPECT_FALSE(tool.exists("error.ini"));
        EXPECT_THAT(namesIn(tool.path()), Not(Contains(testing::StartsWith("."))));
    }
}

TEST_F(Capture, AnErrorFileThatCannotBeWrittenKeepsTheScriptOrTheCaptureThatItNames)
{
    // An error file named as the run's script or capture, by the same name or by a link, is that file: a list that it
    // does not take leaves it as the failed write did, rather than take the file away or empty it.
    const std::string earlier = "; an earlier capture\n";
    const std::string script = "Action= Configure\nMethod= Custom\nBogus= 1\n";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        Arguments arguments;
    };
    const Case cases[] = {
        {"the capture", "a.ini", earlier, {"-c", "a.ini", "-e", "a.ini"}},
        {"the capture by a link", "a.ini", earlier, {"-c", "a.ini", "-e", "link.ini"}},
        {"the script", "s.ini", script, {"-i", "s.ini", "-e", "s.ini"}},
        {"the script by a link", "s.ini", script, {"-i", "link.ini", "-e", "s.ini"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(kPlainServer);
        tool.write(row.file, row.text);
        ASSERT_EQ(::symlink(row.file, tool.path("link.ini").c_str()), 0);
        const Outcome outcome =
            tool.withFileSystem({.sizeLimit = CommandRunner::kRoomForTheLocksAlone}).run(row.arguments);
        // Standard error, a file here, is held to the limit too.
        EXPECT_NE(outcome.status, 0) << outcome;
        EXPECT_EQ(tool.exists(row.file) ? tool.read(row.file) : "(gone)", row.text);
    }

    // Where there was none, the run that names one new file as both is refused before it makes anything.
    CommandRunner tool(kPlainServer);
    const Outcome outcome = tool.withFileSystem({.sizeLimit = 10}).run({"-c", "a.ini", "-e", "a.ini"});
    EXPECT_EQ(outcome.status, statusOf(3000)) << outcome;
    EXPECT_FALSE(tool.exists("a.ini"));
    // So does one that the open made where a link that led nowhere pointed.
    ASSERT_EQ(::symlink("nowhere.ini", tool.path("link.ini").c_str()), 0);
    const Outcome linked = tool.withFileSystem({.sizeLimit = CommandRunner::kRoomForTheLocksAlone})
                               .run({"-c", "nodir/x.ini", "-e", "link.ini"});
    EXPECT_EQ(linked.status, 50) << linked;
    EXPECT_FALSE(tool.exists("nowhere.ini"));
}

TEST_F(Capture, PutsTheNewErrorFileInPlaceWhole)
{
    // A reader of the earlier list, as one that a machine that stopped would leave, goes on seeing it whole: the new
    // list goes in beside it and takes its name in one step.
    CommandRunner tool(kPlainServer);
    const std::string earlier = "ERROR: (2821) No controllers detected\n";
    tool.write("mine.txt", earlier);
    const int reader = ::open(tool.path("mine.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const Outcome outcome = tool.run({"-c", "nodir/x.ini", "-e", "mine.txt"});
    std::string seen(earlier.size() + 100, '\0');
    seen.resize(static_cast<std::size_t>(std::max<ssize_t>(::pread(reader, seen.data(), seen.size(), 0), 0)));
    ::close(reader);
    EXPECT_EQ(outcome.status, 50) << outcome;
    EXPECT_EQ(seen, earlier);
    EXPECT_EQ(tool.read("mine.txt"), "ERROR: (2866) Failure opening capture file, File name: nodir/x.ini\n");
    EXPECT_THAT(namesIn(tool.path()), Not(Contains(testing::StartsWith(".mine.txt."))));
}

TEST_F(Capture, ReportsARunThatAFileSizeLimitStopsBeforeItBegins)
{
    // Before the run holds the application lock: a refused command line, whose entries do not fit in the error file,
    // and a limit that leaves no room for the lock itself. Each is reported as the failure it is, not ended by the
    // limit; no error file is left. A lock that could not be made is no sign of another instance.
    struct Case {
        const char* name;
        std::uint64_t limit;
        Arguments arguments;
        int status;
    };
    const Case cases[] = {
        {"a refused command line", 10, {"-i", "missing.ini"}, statusOf(2867)},
        {"no room for the lock", 0, {"-c", "a.ini"}, statusOf(3002)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        CommandRunner tool(kPlainServer);
        const Outcome outcome = tool.withFileSystem({.sizeLimit = row.limit}).run(row.arguments);
        EXPECT_EQ(outcome.status, row.status) << outcome;
        EXPECT_FALSE(tool.exists("error.ini"));
    }
}

TEST_F(Capture, DoesNotPassForWholeWhenALogicalDriveIsMissing)
{
    CommandRunner tool(kPlainServer);
    std::map<unsigned, LoggedCommand> lastOfEachKind;
    for (const LoggedCommand& command : tool.run({"-c", "a.ini"}).commands)
        lastOfEachKind[command.opcode] = command;

    int incomplete = 0;
    for (const auto& [opcode, command] : lastOfEachKind) {
        const Outcome outcome = tool.failingCommand(command.number).run({"-c", "a.ini"});
        EXPECT_THAT(outcome.writes(), IsEmpty());
        if (outcome.status == 0) {
            EXPECT_THAT(tool.read("a.ini"), HasSubstr("\nLogicalDrive= 1\n")) << command;
        }
        incomplete += outcome.status == statusOf(3002);
    }
    EXPECT_GT(incomplete, 0);
}

TEST_F(Capture, WaitsOutPassingUnitAttentionsButNotEndlessOnes)
{
    constexpr unsigned kSenseParameters = 0x64;
    CommandRunner tool(kPlainServer);
    const std::string undisturbed = afterTheDate(tool.capture("a.ini"));

    const auto firstAttempts = [](const Outcome& outcome) {
        std::vector<LoggedCommand> attempts;
        for (const LoggedCommand& command : outcome.commands) {
            if (command.opcode == kSenseParameters)
                attempts.push_back(command);
            else if (!attempts.empty())
                break;
        }
        return attempts;
    };

    const Outcome disturbed = tool.withUnitAttentions(kSenseParameters, 2).run({"-c", "b.ini"});
    EXPECT_TRUE(disturbed.isClean()) << disturbed;
    EXPECT_EQ(afterTheDate(tool.read("b.ini")), undisturbed);
    const std::vector<LoggedCommand> attempts = firstAttempts(disturbed);
    ASSERT_EQ(attempts.size(), 3U);
    EXPECT_EQ(attempts[2].outcome, "ok");
    EXPECT_EQ(attempts[1].clockMilliseconds - attempts[0].clockMilliseconds, 2000U);
    EXPECT_EQ(attempts[2].clockMilliseconds - attempts[1].clockMilliseconds, 2000U);

    const Outcome endless = tool.withUnitAttentions(kSenseParameters, 100000).run({"-c", "c.ini"});
    EXPECT_NE(endless.status, 0);
    const std::vector<LoggedCommand> given = firstAttempts(endless);
    ASSERT_EQ(given.size(), 61U);
    EXPECT_EQ(given.back().clockMilliseconds - given.front().clockMilliseconds, 60U * 2000);
}

/// The text without the line that holds the date.
std::string withoutTheDate(const std::string& text)
{
    const std::size_t date = text.find("Date captured:");
    if (date == std::string::npos)
        return text;
    const std::size_t end = text.find('\n', date);
    return text.substr(0, text.rfind('\n', date) + 1) + (end == std::string::npos ? "" : text.substr(end + 1));
}

/// Whatever fails, a capture that ends well is the one that a whole reading gives: a failed read is never written as a
/// state of the server, not even in a comment.
TEST_F(Capture, EndsWellOnlyWhenItHoldsAllThatAWholeReadingGives)
{
    constexpr char kCachedServer[] = R"({"controllers": [{"slot": 1, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 585937500},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 585937500, "interface": "SASSSD"}],
        "logicalDrives": [{"number": 1, "dataDrives": [0], "sizeMiB": 10240},
                          {"number": 2, "dataDrives": [1], "ssdCache": {"primary": 1}}]}]})";
    // Two arrays, and power modes, whose reads are apart from those of the controller and its logical drives.
    const std::string configured = example("configured.json");
    const struct {
        std::string machine;
        const char* file;
    } kCases[] = {
        {kPlainServer, "a.ini"},
        {kCachedServer, "a.ini"},
        {configured, "a.ini"},
        {configured, "a.xml"},
    };

    for (const auto& [machine, file] : kCases) {
        CommandRunner tool(machine);
        const std::string whole = withoutTheDate(tool.capture(file));
        int incomplete = 0;
        for (const LoggedCommand& command : tool.run({"-c", file}).commands) {
            const Outcome outcome = tool.failingCommand(command.number).run({"-c", file});
            if (outcome.status == 0) {
                EXPECT_EQ(withoutTheDate(tool.read(file)), whole) << file << ", " << command;
            } else {
                EXPECT_EQ(outcome.status, statusOf(3002)) << file << ", " << command << ": " << outcome;
            }
            incomplete += outcome.status == statusOf(3002);
        }
        EXPECT_GT(incomplete, 0) << file;
    }
}

TEST_F(Capture, ARunThatASignalEndsLeavesTheEarlierCaptureAsItWas)
{
    CommandRunner tool(kPlainServer);
    for (const std::string file : {"a.ini", "a.xml"}) {
        const std::string earlier = tool.capture(file);
        const std::vector<LoggedCommand> commands = tool.run({"-c", file}).commands;
        ASSERT_FALSE(commands.empty());
        for (const LoggedCommand& command : {commands.front(), commands[commands.size() / 2], commands.back()}) {
            for (const int signalNumber : {SIGINT, SIGTERM}) {
                tool.write(file, earlier);
                const Outcome ended = tool.interruptedAfter(command.number, signalNumber).run({"-c", file});
                EXPECT_EQ(ended.status, signalNumber) << file << ", " << command;
                EXPECT_EQ(tool.read(file), earlier) << file << ", " << command;
                // Where there was none, there is none: the empty file that claimed the name goes.
                tool.remove(file);
                EXPECT_EQ(tool.interruptedAfter(command.number, signalNumber).run({"-c", file}).status, signalNumber);
                EXPECT_FALSE(tool.exists(file)) << file << ", " << command;
            }
        }
        // One that ends replaces it whole.
        tool.write(file, "an earlier capture of another server, longer than this one would be, and then some\n" +
                             std::string(earlier.size(), ';'));
        EXPECT_EQ(tool.capture(file), earlier) << file;
    }
    // One that fails with a report empties the file, as it always has.
    tool.write("b.ini", "an earlier capture");
    EXPECT_EQ(tool.run({"-c", "b.ini", "-external"}).status, 5);
    EXPECT_EQ(tool.read("b.ini"), "");
}

TEST_F(Capture, ASignalWhileAFailedCaptureEmptiesItsFileLeavesNothingBeside)
{
    // A capture that finds no controller empties its file, with a new empty file put in its place. A signal that comes
    // as that file is made waits for it to be in place.
    CommandRunner tool(kPlainServer);
    tool.write("b.ini", "an earlier capture");
    ModesAtOpening opened(tool.path(), [](const ModesAtOpening::Opening& opening, pid_t opener) {
        if (isBeside(opening.name, "b.ini"))
            ::kill(opener, SIGTERM);
    });
    if (!opened.isWatching())
        GTEST_SKIP() << "the rights of this test do not let it hold back the opening of a file";
    const Outcome ended = tool.run({"-c", "b.ini", "-external"});
    opened.finish();
    EXPECT_EQ(ended.status, SIGTERM) << ended;
    EXPECT_EQ(tool.read("b.ini"), "");
    EXPECT_THAT(namesIn(tool.path()), Not(Contains(testing::StartsWith(".b.ini."))));
}

TEST_F(Capture, FailsWhenTheFiltersLeaveNoController)
{
    CommandRunner tool(kPlainServer);
    // The slot filter compares the slot's text: 01 is not slot 1. A controller in another slot was found all the same.
    const std::pair<Arguments, const char*> cases[] = {
        {{"-c", "x.ini", "-external"}, "ERROR: (2821) No controllers detected\n"},
        {{"-c", "x.ini", "-slot", "01"},
         "ERROR: (2821) No controllers detected in slot \"01\": the controllers found are in slot 1\n"},
        {{"-c", "x.ini", "-slot", "abc"},
         "ERROR: (2821) No controllers detected in slot \"abc\": the controllers found are in slot 1\n"},
        // Nor is slot 1 one to name where -external leaves out its controller as well.
        {{"-c", "x.ini", "-external", "-slot", "2"}, "ERROR: (2821) No controllers detected\n"},
    };
    for (const auto& [arguments, errors] : cases) {
        const Outcome outcome = tool.run(arguments);
        EXPECT_EQ(outcome.status, 5);
        EXPECT_EQ(outcome.errors, errors);
        EXPECT_EQ(tool.read("x.ini"), "");
    }
    // -external takes no controller, so one that could not be read is none that it misses.
    const Arguments external = {"-c", "x.ini", "-external"};
    for (const LoggedCommand& command : tool.run(external).commands) {
        const Outcome outcome = tool.failingCommand(command.number).run(external);
        EXPECT_EQ(outcome.errors, "ERROR: (2821) No controllers detected\n") << command;
    }
}

TEST_F(Capture, OrdersControllersBySlot)
{
    CommandRunner tool(R"({"controllers": [{"slot": 5}, {"slot": 255}, {"slot": 1}]})");

    EXPECT_THAT(valuesOf(tool.capture(), "Controller= "), ElementsAre("SLOT 1", "SLOT 5", "Unknown Slot"));
    EXPECT_THAT(valuesOf(tool.capture("a.ini", {"-slot", "5"}), "Controller= "), ElementsAre("SLOT 5"));
}

TEST_F(Capture, TellsControllersOfOneLocationApartBySerialNumber)
{
    CommandRunner tool(R"({"controllers": [{"slot": 255, "serial": "B"}, {"slot": 255, "serial": "A"}, {"slot": 2}]})");

    EXPECT_THAT(valuesOf(tool.capture(), "Controller= "), ElementsAre("SLOT 2", "SerialNumber B", "SerialNumber A"));
    EXPECT_THAT(tool.capture("a.xml"), HasSubstr("<Controller ID=\"SerialNumber A\">"));
}

TEST_F(Capture, SaysNothingOfASurfaceScanWithoutADelay)
{
    CommandRunner tool(R"({"controllers": [{"slot": 1, "features": {"surfaceDelay": false}}]})");

    EXPECT_THAT(tool.capture(), Not(HasSubstr("SurfaceScanDelay")));
}

// Where every logical drive takes the bypass path, no volume can use the cache, and the controller takes no cache
// setting: the capture keeps their values as comments, which a script passes over, and the other settings as they are.
// Without logical drives an apply passes over every setting, so they all stay statements.
TEST_F(Capture, KeepsTheSettingsThatTheControllerDoesNotTakeAsComments)
{
    const std::string solidStateServer = R"({"controllers": [{"slot": 1, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 468862128, "interface": "SASSSD"},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 468862128, "interface": "SASSSD"}]}]})";
    CommandRunner tool(solidStateServer);
    const std::string blankIni = tool.capture();
    ASSERT_TRUE(
        tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1")).isClean());

    const struct {
        std::string capture;
        std::string lines;
    } kCases[] = {
        {blankIni, "Controller= SLOT 1 / ReadCache= 10 / WriteCache= 90 / RebuildPriority= High / "
                   "NoBatteryWriteCache= Disabled"},
        {tool.capture(), "Controller= SLOT 1 / ; ReadCache= 10 / ; WriteCache= 90 / RebuildPriority= High / "
                         "DriveWriteCache= Disabled / ; NoBatteryWriteCache= Disabled / MNPDelay= 60 / "
                         "SSDFendrel= Enable"},
        {tool.capture("a.xml"), "<Controller ID=\"SLOT 1\"> / \t<!-- ReadCache= 10 --> / \t<!-- WriteCache= 90 --> / "
                                "\t<RebuildPriority>High</RebuildPriority> / "
                                "\t<!-- NoBatteryWriteCache= Disabled --> / \t<MNPDelay>60</MNPDelay>"},
    };
    for (const auto& [capture, lines] : kCases)
        EXPECT_TRUE(shows(capture, lines));
}

// Whether the controller takes its cache settings turns on its logical drives alone: a drive that could not be read
// leaves them judged.
TEST_F(Capture, KeepsTheCacheSettingsAsStatementsWhereOnlyADriveCouldNotBeRead)
{
    constexpr unsigned kIdentifyDrive = 0x15;
    const std::string settings = "Controller= SLOT 1 / ReadCache= 10 / WriteCache= 90 / NoBatteryWriteCache= Disabled";
    CommandRunner tool(example("configured.json"));
    const Outcome faultless = tool.run({"-c", "a.ini"});
    ASSERT_EQ(faultless.status, 0) << faultless;
    ASSERT_TRUE(shows(tool.read("a.ini"), settings));

    int incomplete = 0;
    for (const LoggedCommand& command : faultless.commands) {
        if (command.protocol != "bmic" || command.opcode != kIdentifyDrive)
            continue;
        const Outcome outcome = tool.failingCommand(command.number).run({"-c", "a.ini"});
        const std::string captured = tool.read("a.ini");
        EXPECT_TRUE(shows(captured, settings)) << command << captured;
        EXPECT_THAT(captured, Not(HasSubstr("Whether the controller takes"))) << command;
        incomplete += outcome.status == statusOf(3002);
    }
    EXPECT_GT(incomplete, 0);
}

// A logical drive more can give the controller one that uses its cache, or SSD caching, and takes neither away: where a
// logical drive that was read uses the cache, one that was not can make the controller refuse the cache settings only
// by caching on SSDs without a battery.
TEST_F(Capture, JudgesTheCacheSettingsByTheLogicalDrivesThatWereRead)
{
    struct Case {
        const char* name;
        const char* controllerChanges;
        const char* writeWithoutBattery;
        bool isJudged;
    };
    const Case cases[] = {
        {"with a battery", R"({})", "Disabled", true},
        {"writing without a battery, which has none", R"({"cache": {"batteries": 0}})", "Enabled", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
        machine["controllers"][0].merge_patch(nlohmann::json::parse(row.controllerChanges));
        CommandRunner tool(machine.dump());
        const std::string settings = std::string("Controller= SLOT 1 / ReadCache= 10 / WriteCache= 90 / ") +
                                     "NoBatteryWriteCache= " + row.writeWithoutBattery;
        ASSERT_TRUE(tool.apply(script(kConfigure + "NoBatteryWriteCache= " + row.writeWithoutBattery)).isClean());
        const Outcome faultless = tool.run({"-c", "a.ini"});
        ASSERT_EQ(faultless.status, 0) << faultless;
        ASSERT_TRUE(shows(tool.read("a.ini"), settings));

        int logicalDriveUnread = 0;
        for (const LoggedCommand& command : faultless.commands) {
            const Outcome outcome = tool.failingCommand(command.number).run({"-c", "a.ini"});
            const std::string captured = tool.read("a.ini");
            if (captured.find("; Caching could not be read") == std::string::npos)
                continue;
            ASSERT_EQ(outcome.status, statusOf(3002)) << command;
            ASSERT_THAT(captured, HasSubstr("\nCaching= Enabled\n")) << command;
            ++logicalDriveUnread;
            EXPECT_EQ(bool(shows(captured, settings)), row.isJudged) << command << captured;
            EXPECT_EQ(captured.find("Whether the controller takes") == std::string::npos, row.isJudged) << command;
        }
        EXPECT_GT(logicalDriveUnread, 0);
    }
}

// Without a cache module the controller reports no cache split, so there is no value to keep in a comment.
TEST_F(Capture, LeavesOutTheCacheSettingsOfAControllerWithoutACacheModule)
{
    nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
    machine["controllers"][0]["cache"] = {{"present", false}};
    CommandRunner tool(machine.dump());
    const std::regex cacheSetting(R"((^|[<; ])(ReadCache|WriteCache|NoBatteryWriteCache)[=> ])", std::regex::multiline);
    for (const char* form : {"a.ini", "a.xml"}) {
        const std::string capture = tool.capture(form);
        EXPECT_THAT(capture, HasSubstr("RebuildPriority")) << form;
        EXPECT_FALSE(std::regex_search(capture, cacheSetting)) << capture;
    }
}

/// The lines of a capture that hold a controller setting, as statements or as comments.
std::vector<std::string> settingLines(const std::string& capture)
{
    constexpr const char* kSettings[] = {
        "ReadCache=",       "WriteCache=",       "RebuildPriority=", "ExpandPriority=",
        "SurfaceScanMode=", "SurfaceScanDelay=", "DriveWriteCache=", "NoBatteryWriteCache="};
    std::vector<std::string> lines;
    std::istringstream text(capture);
    for (std::string line; std::getline(text, line);) {
        const std::string_view statement = std::string_view(line).substr(line.starts_with("; ") ? 2 : 0);
        if (std::ranges::any_of(kSettings, [&](const char* keyword) { return statement.starts_with(keyword); }))
            lines.push_back(line);
    }
    return lines;
}

// A controller that refuses its settings only for a passing state keeps them as statements, and a blank twin that
// the capture is applied to takes them.
TEST_F(Capture, KeepsTheSettingsOfAControllerInAPassingState)
{
    const char* settings = R"({"cache": {"readSize": 256, "writeSize": 768},
        "background": {"surfaceDelay": 30}, "parameters": {"rebuildPriority": 64, "expandPriority": 64}})";
    const char* locked = R"({"encryption": {"enabled": true, "officerPassword": "Off1cer!pw",
        "localKey": "MasterKey-01", "bootPassword": "B00t!secret", "locked": true},
        "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024,
            "encryption": {"encrypted": true}}]})";
    nlohmann::json controller = controllerWith(settings, 3);
    controller.merge_patch(nlohmann::json::parse(locked));

    CommandRunner tool(serverOf({controller}));
    const std::string capture = tool.capture();
    ASSERT_THAT(capture, HasSubstr("LogicalDrive= 1"));
    const std::vector<std::string> lines = settingLines(capture);
    EXPECT_THAT(lines, testing::Contains("ReadCache= 25"));
    EXPECT_THAT(lines, testing::Each(Not(testing::StartsWith(";")))) << capture;

    CommandRunner twin(serverOf({controllerWith("{}", 3)}));
    ASSERT_THAT(settingLines(twin.capture()), Not(testing::Contains("ReadCache= 25")));
    twin.write("capture.ini", capture);
    const Outcome applied = twin.run({"-i", "capture.ini"});
    EXPECT_TRUE(applied.isClean()) << applied;
    EXPECT_EQ(settingLines(twin.capture()), lines);
}

// A passing state that the controller reports first hides no lasting refusal: the cache settings of volumes that all
// bypass the cache stay comments, and the capture applies to a blank twin.
TEST_F(Capture, CommentsWhatTheConfigurationRefusesAlsoInAPassingState)
{
    const std::string solidStateServer = R"({"controllers": [{"slot": 1, "drives": [
        {"port": "1I", "box": 1, "bay": 1, "blocks": 468862128, "interface": "SASSSD"},
        {"port": "1I", "box": 1, "bay": 2, "blocks": 468862128, "interface": "SASSSD"}]}]})";
    CommandRunner tool(solidStateServer);
    ASSERT_TRUE(
        tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1")).isClean());
    nlohmann::json machine = tool.machine();
    machine["controllers"][0].merge_patch(nlohmann::json::parse(R"({"encryption": {"enabled": true,
        "officerPassword": "Off1cer!pw", "localKey": "MasterKey-01", "bootPassword": "B00t!secret", "locked": true}})"));
    machine["controllers"][0]["logicalDrives"][0]["encryption"] = {{"encrypted", true}};
    tool.setMachine(machine.dump());

    const std::string capture = tool.capture();
    EXPECT_TRUE(shows(capture, "Controller= SLOT 1 / ; ReadCache= 10 / ; WriteCache= 90 / RebuildPriority= High"))
        << capture;

    CommandRunner twin(solidStateServer);
    twin.write("capture.ini", capture);
    const Outcome applied = twin.run({"-i", "capture.ini"});
    EXPECT_TRUE(applied.isClean()) << applied;
    EXPECT_THAT(twin.capture(), HasSubstr("LogicalDrive= 1"));
}

// A controller whose status or mode keeps its arrays from being looked for may still have some. A capture that writes
// its settings all the same says why it lacks them, lists no drive as unassigned, and ends with an error; -reset does
// not clear what neither it nor the capture has seen. One that may not be configured, one that holds no logical drive
// and one with a split mirror lose nothing, and end well.
TEST_F(Capture, NeitherHidesNorResetsArraysThatWereNotLookedFor)
{
    struct Case {
        const char* state; ///< Merged into a controller with three logical drives on two arrays.
        const char* fileName;
        int captureStatus;
        const char* note; ///< What the capture says in place of the arrays, or null.
        bool keepsLogicalDrives = false;
        bool isResetRefused = false; ///< Else -reset is not tried.
    };
    constexpr char kUnsupportedZeroMemoryMode[] = R"({"zeroMemoryRaid": {"running": true, "unsupported": true}})";
    constexpr char kDisabledCache[] = R"({"cache": {"present": true, "flags": 2, "disableCode": 17}})";
    constexpr char kHbaMode[] = R"({"hbaMode": true})";
    constexpr char kHbaModePending[] = R"({"pendingModeFlags": 8})";
    constexpr char kHbaModePendingWithoutRunningMode[] = R"({"pendingModeFlags": 12})";
    constexpr char kIncompatibleCacheModule[] = R"({"cache": {"flags": 524289}})";
    constexpr char kNewerSoftware[] = R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024, "config": {"version": 17}}]})";
    constexpr char kEmptyInHbaMode[] = R"({"hbaMode": true, "logicalDrives": []})";
    constexpr char kEmptyWithDisabledCache[] =
        R"({"cache": {"present": true, "flags": 2, "disableCode": 17}, "logicalDrives": []})";
    // What a split with backup leaves: the backup is hidden.
    constexpr char kSplitMirror[] = R"({"logicalDrives": [
        {"number": 1, "raid": "0", "dataDrives": [2, 3], "sizeMiB": 1020, "config": {"otherSignature": 117318137}},
        {"number": 2, "raid": "0", "dataDrives": [0, 1], "sizeMiB": 1020, "hidden": true, "config": {
            "signature": 117318137, "otherSignature": 16777217, "backupTimestamp": 2125265031, "property": 2}}]})";

    constexpr char kUnsupportedIni[] = "; Warning: The controller is operating in an unsupported mode.  \n"
                                       "; \t Only minimal information will be captured.  \n";
    constexpr char kUnsupportedXml[] = "\t<!-- Warning: The controller is operating in an unsupported mode. Only "
                                       "minimal information will be captured.-->\n";
    constexpr char kStatusIni[] = "; Warning: The controller status is not OK, so its arrays could not be read.\n";
    constexpr char kStatusXml[] =
        "\t<!-- Warning: The controller status is not OK, so its arrays could not be read. -->\n";
    constexpr char kHbaIni[] =
        "; Warning: Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot.\n";
    constexpr char kHbaXml[] =
        "\t<!-- Warning: Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot. -->\n";
    const Case kCases[] = {
        {kUnsupportedZeroMemoryMode, "capture.ini", statusOf(3002), kUnsupportedIni, false, true},
        {kUnsupportedZeroMemoryMode, "capture.xml", statusOf(3002), kUnsupportedXml, false, true},
        {kDisabledCache, "capture.ini", statusOf(3002), kStatusIni, false, true},
        {kDisabledCache, "capture.xml", statusOf(3002), kStatusXml, false, true},
        {kHbaMode, "capture.ini", statusOf(3002), kHbaIni, false, true},
        {kHbaMode, "capture.xml", statusOf(3002), kHbaXml, false, true},
        {kHbaModePending, "capture.ini", statusOf(3002), kHbaIni, false, true},
        {kHbaModePending, "capture.xml", statusOf(3002), kHbaXml, false, true},
        {kHbaModePendingWithoutRunningMode, "capture.ini", statusOf(3002), kHbaIni, false, true},
        {kHbaModePendingWithoutRunningMode, "capture.xml", statusOf(3002), kHbaXml, false, true},
        // Not to be configured, so only comments, and no error; but the XML form keeps the element.
        {kIncompatibleCacheModule, "capture.ini", 0, "; INCOMPATIBLE CACHE MODULE ATTACHED to this controller."},
        {kIncompatibleCacheModule, "capture.xml", 0, "<!-- INCOMPATIBLE CACHE MODULE ATTACHED to this controller.",
         false, true},
        {kNewerSoftware, "capture.ini", 0, "; APPLICATION UPGRADE REQUIRED"},
        {kNewerSoftware, "capture.xml", 0, "<!-- APPLICATION UPGRADE REQUIRED"},
        {kEmptyInHbaMode, "capture.ini", 0, nullptr},
        {kEmptyInHbaMode, "capture.xml", 0, nullptr},
        {kEmptyWithDisabledCache, "capture.ini", 0, nullptr},
        {kEmptyWithDisabledCache, "capture.xml", 0, nullptr},
        {kSplitMirror, "capture.ini", 0, nullptr, true},
        {kSplitMirror, "capture.xml", 0, nullptr, true},
    };
    const char* const kArrayNotes[] = {kUnsupportedIni, kUnsupportedXml, kStatusIni, kStatusXml, kHbaIni, kHbaXml};

    for (const Case& row : kCases) {
        SCOPED_TRACE(std::string(row.state) + " " + row.fileName);
        nlohmann::json controller = controllerWith(R"({"logicalDrives": [
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024},
            {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "spareDrives": [5], "sizeMiB": 2048},
            {"number": 3, "raid": "5", "dataDrives": [2, 3, 4], "spareDrives": [5], "sizeMiB": 4096}]})");
        controller.merge_patch(nlohmann::json::parse(row.state));
        const std::size_t logicalDrives = controller["logicalDrives"].size();
        CommandRunner tool(serverOf({controller}));

        const Outcome captured = tool.run({"-c", row.fileName});
        EXPECT_EQ(captured.status, row.captureStatus) << captured;
        const std::string capture = tool.read(row.fileName);
        if (row.note) {
            EXPECT_THAT(capture, HasSubstr(row.note));
        }
        const auto noted = std::ranges::count_if(
            kArrayNotes, [&](const char* note) { return capture.find(note) != std::string::npos; });
        EXPECT_EQ(noted, row.captureStatus == 0 ? 0 : 1) << capture;
        if (row.keepsLogicalDrives) {
            EXPECT_THAT(capture, HasSubstr("LogicalDrive")) << capture;
        } else {
            EXPECT_THAT(capture, Not(HasSubstr("LogicalDrive"))) << capture;
        }
        if (row.captureStatus != 0) {
            EXPECT_THAT(capture, Not(HasSubstr("Unassigned"))) << capture;
        }

        if (!row.isResetRefused)
            continue;
        const Outcome reset = tool.run({"-i", row.fileName, "-reset"});
        EXPECT_THAT(reset.errorCodes(), ElementsAre(3002)) << reset;
        EXPECT_THAT(reset.writes(), IsEmpty()) << reset;
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), logicalDrives);
    }
}

// A capture that a failed read left without some of what the controller holds says so in comments, which an apply
// passes over: -reset, which clears the controller and builds only what the script names, would lose what it left
// out, and ends with 0. It refuses such a capture before anything is sent, whatever the controller's state is now. A
// whole capture, and one whose marks stand for what it writes only as a comment (a status, the free space, the power
// mode, a controller setting that the clearing keeps), still builds the controller again; without -reset, or on a
// blank twin, the marks change nothing.
TEST_F(Capture, AResetWithACaptureThatLeftOutWhatCouldNotBeReadIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        int failing; ///< The command of the capture of examples/configured.json that fails; 0 for none.
        const char* fileName;
        const char* said; ///< What the capture says it could not read.
        bool isRefused;
        bool isAppliedToTwin = false;
    };
    const Case kCases[] = {
        {8, "capture.ini", "Warning: A read of the controller failed, so its arrays could not be read.", true},
        {8, "capture.xml", "Warning: A read of the controller failed, so its arrays could not be read.", true, true},
        {78, "capture.ini", "Drive could not be read", true},
        {117, "capture.xml", "OnlineSpare could not be read", true},
        // Logical drive 1 has the controller cache off; made again, it would take the controller's default.
        {131, "capture.ini", "Caching could not be read", true},
        {156, "capture.xml", "Array A could not be read", true},
        {158, "capture.ini", "Logical Drive 3 could not be read", true, true},
        {0, "capture.xml", nullptr, false},
        // The cache shares are comments where it could not be told whether the controller takes them; the clearing
        // sets them back to 10 and 90.
        {12, "capture.ini", "Whether the controller takes the cache settings above could not be read", true},
        {12, "capture.xml", "Whether the controller takes the cache settings above could not be read", true},
        {31, "capture.ini", "PowerMode could not be read", false},
        {50, "capture.xml", "Array Status could not be read", false},
    };
    constexpr char kRefusal[] = "the script is a capture that left out what could not be read";
    CommandRunner tool(example("configured.json"));
    ASSERT_TRUE(tool.apply(script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / ReadCache= 40 / "
                                  "WriteCache= 60 / Array= A / LogicalDrive= 1 / Caching= Disabled"))
                    .isClean());
    const std::string server = tool.machine().dump();
    ASSERT_TRUE(tool.run({"-c", "whole.ini"}).isClean());
    const std::string whole = comparable(tool.read("whole.ini"));

    for (const Case& row : kCases) {
        SCOPED_TRACE(std::to_string(row.failing) + " " + row.fileName);
        tool.setMachine(server);
        if (row.failing > 0)
            tool.failingCommand(row.failing);
        const Outcome captured = tool.run({"-c", row.fileName});
        EXPECT_EQ(captured.status, row.failing > 0 ? statusOf(3002) : 0) << captured;
        const std::string capture = tool.read(row.fileName);
        if (row.said) {
            ASSERT_THAT(capture, HasSubstr(row.said));
        }

        const Outcome reset = tool.run({"-i", row.fileName, "-reset"});
        if (row.isRefused) {
            EXPECT_THAT(reset.errorCodes(), ElementsAre(3002)) << reset;
            EXPECT_THAT(reset.errors, AllOf(HasSubstr(kRefusal), HasSubstr(row.said))) << reset;
            EXPECT_THAT(reset.writes(), IsEmpty()) << reset;
            EXPECT_EQ(tool.machine(), nlohmann::json::parse(server));
        } else {
            EXPECT_TRUE(reset.isClean()) << reset;
            ASSERT_TRUE(tool.run({"-c", "again.ini"}).isClean());
            EXPECT_EQ(comparable(tool.read("again.ini")), whole);
        }

        // Without -reset the marks are comments like any other: on the blank twin the capture builds what it holds.
        if (!row.isAppliedToTwin)
            continue;
        tool.setMachine(example("blank.json"));
        const Outcome applied = tool.run({"-i", row.fileName});
        EXPECT_THAT(applied.errors, Not(HasSubstr(kRefusal))) << applied;
    }
}

// A state that kept the arrays from being read may have ended since the capture: its mark still refuses -reset.
TEST_F(Capture, AResetWithACaptureThatAStateLeftWithoutArraysIsRefusedOnceTheStateHasEnded)
{
    struct State {
        const char* key;
        nlohmann::json value;
        const char* said;
    };
    const State kStates[] = {
        {"pendingModeFlags", 8, "Controller is in HBA mode, or scheduled"},
        {"zeroMemoryRaid", {{"running", true}, {"unsupported", true}}, "in an unsupported zero-memory mode"},
    };
    for (const State& state : kStates) {
        nlohmann::json controller = controllerWith(R"({"logicalDrives": [
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})");
        controller[state.key] = state.value;
        for (const char* fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(std::string(state.key) + " " + fileName);
            CommandRunner tool(serverOf({controller}));
            EXPECT_EQ(tool.run({"-c", fileName}).status, statusOf(3002));
            nlohmann::json ended = tool.machine();
            ended["controllers"][0].erase(state.key);
            tool.setMachine(ended.dump());

            const Outcome reset = tool.run({"-i", fileName, "-reset"});
            EXPECT_THAT(reset.errorCodes(), ElementsAre(3002)) << reset;
            EXPECT_THAT(reset.errors, HasSubstr(state.said)) << reset;
            EXPECT_THAT(reset.writes(), IsEmpty()) << reset;
            EXPECT_THAT(tool.machine()["controllers"][0]["logicalDrives"], SizeIs(1));
        }
    }
}

TEST_F(Capture, AnAutomaticResetIsRefusedOnlyWhereItWouldClearArraysThatWereNotLookedFor)
{
    // Under Method= Auto, -reset clears the first controller that the tool finds, and no other.
    const auto controllerIn = [](int slot, bool hidesItsArrays) {
        nlohmann::json controller = controllerWith(R"({"logicalDrives": [
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})");
        controller["slot"] = slot;
        if (hidesItsArrays)
            controller["zeroMemoryRaid"] = {{"running", true}, {"unsupported", true}};
        return controller;
    };
    constexpr char kAutomatic[] = "Action= Configure\nMethod= Auto\nController= All\n";

    CommandRunner clearsTheOther(serverOf({controllerIn(1, false), controllerIn(2, true)}));
    clearsTheOther.write("auto.ini", kAutomatic);
    const Outcome passedBy = clearsTheOther.run({"-i", "auto.ini", "-reset"});
    EXPECT_THAT(passedBy.errorCodes(), Not(Contains(3002))) << passedBy;
    EXPECT_THAT(clearsTheOther.machine()["controllers"][1]["logicalDrives"], SizeIs(1));

    // The state that keeps its arrays unread refuses the automatic configuration too, which the configure reports as
    // it would on the cleared controller, before anything is sent.
    CommandRunner wouldClearIt(serverOf({controllerIn(1, true), controllerIn(2, false)}));
    wouldClearIt.write("auto.ini", kAutomatic);
    const Outcome refused = wouldClearIt.run({"-i", "auto.ini", "-reset"});
    EXPECT_THAT(refused.errorCodes(), ElementsAre(3009)) << refused;
    EXPECT_THAT(refused.writes(), IsEmpty()) << refused;
}

const std::string kReconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";

/// The lines of the section of array B, up to its first logical drive.
std::string arrayBLines(const std::string& capture)
{
    const std::size_t begin = capture.find(capture.starts_with("<") ? "<Array ID=\"B\">" : "Array= B");
    return begin == std::string::npos ? "" : capture.substr(begin, capture.find("LogicalDrive", begin) - begin);
}

/// Captures into `fileName` a machine whose array B is in a state that no script builds, for the reason `why`: the run
/// ends with that error alone.
std::string captureOfArrayBThatNoScriptBuilds(CommandRunner& tool, const char* fileName, const std::string& why)
{
    const Outcome captured = tool.run({"-c", fileName});
    EXPECT_EQ(captured.status, statusOf(3002)) << captured;
    EXPECT_THAT(captured.errors, HasSubstr("(3002) Command Failed, " + why +
                                           ", and no script builds it again. Controller: SLOT 1, Array: B\n"));
    EXPECT_THAT(captured.errorCodes(), ElementsAre(3002)) << captured;
    return tool.read(fileName);
}

/// In the form of a capture into this file: `; text`, or the XML comment at the depth of an array's lines.
std::string arrayCommentIn(const std::string& fileName, const std::string& text)
{
    return fileName.ends_with(".xml") ? "\t\t<!-- " + text + " -->" : "; " + text;
}

// A change of an array's drives cut short between its two logical drives leaves them on different drives, which the
// array's drive list joins. A capture that named that list would build another array on a twin (the move), or fail on
// it part of the way (the expansion, which made logical drive 3 a RAID 6): it names no drives for the array, says why
// and where each logical drive stands, and ends with an error. Before and after a change that is done whole, the
// capture names the drives and builds the array again on a twin.
TEST_F(Capture, NamesNoDrivesForAnArrayWhoseLogicalDrivesStandOnDifferentDrives)
{
    const std::string server = twoArraysOfTwoLogicalDrives();
    const std::string blank = serverOf({controllerWith()});
    constexpr char kOldDrives[] = "1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7";
    const struct {
        const char* change;
        const char* newDrives;
    } kChanges[] = {
        {"expansion", "1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8"},
        {"move", "1I:1:4, 1I:1:5, 1I:1:6, 1I:1:8"},
    };
    const std::string kWarning = "Warning: The logical drives of this array stand on different drives, as an "
                                 "expansion, move, shrink or split of it stopped part of the way.";
    const std::string kAdvice =
        "No script builds such an array, so the capture names no drives for it: give it the drives that it is to have.";

    for (const auto& [change, newDrives] : kChanges) {
        const std::string statements = script(kReconfigure + "Array= B / Drive= " + newDrives);
        CommandRunner tool(server);
        const std::string before = tool.capture();
        ASSERT_TRUE(tool.apply(statements).isClean());
        const std::string after = tool.capture();

        for (const auto& [capture, drives] : {std::pair{before, kOldDrives}, std::pair{after, newDrives}}) {
            SCOPED_TRACE(std::string(change) + ", whole, on " + drives);
            EXPECT_THAT(arrayBLines(capture), AllOf(HasSubstr("\nDrive= " + std::string(drives) + "\n"),
                                                    Not(HasSubstr("Warning")), Not(HasSubstr("stands on"))));
            CommandRunner twin(blank);
            twin.write("capture.ini", capture);
            const Outcome rebuilt = twin.run({"-i", "capture.ini"});
            EXPECT_TRUE(rebuilt.isClean()) << rebuilt;
            EXPECT_EQ(comparable(twin.capture()), comparable(capture));
        }

        const std::string half = cutShortBetweenLogicalDrives(server, statements);
        tool.setMachine(half);
        const nlohmann::json volumes = tool.machine()["controllers"][0]["logicalDrives"];
        ASSERT_NE(volumes[2]["dataDrives"], volumes[3]["dataDrives"]) << change << " was not cut short between them";

        for (const char* fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(std::string(change) + ", cut short, " + fileName);
            const std::string capture = captureOfArrayBThatNoScriptBuilds(
                tool, fileName, "the logical drives of an array stand on different drives");
            const bool isXml = std::string_view(fileName).ends_with(".xml");
            const auto comment = [&](const std::string& text) { return arrayCommentIn(fileName, text); };
            EXPECT_TRUE(shows(capture, (isXml ? "\t<Array ID=\"B\">" : "Array= B") + std::string(" / ") +
                                           comment(kWarning) + " / " + comment(kAdvice) + " / " +
                                           comment("Logical drive 3 stands on " + std::string(newDrives)) + " / " +
                                           comment("Logical drive 4 stands on " + std::string(kOldDrives))));
            EXPECT_THAT(arrayBLines(capture), Not(HasSubstr(isXml ? "<Drive>" : "\nDrive= "))) << capture;
            const std::string drivesOfA = "1I:1:1, 1I:1:2, 1I:1:3";
            EXPECT_THAT(capture, HasSubstr(isXml ? "<Drive>" + drivesOfA + "</Drive>" : "\nDrive= " + drivesOfA));

            // A twin builds array A, and fails on array B rather than build it otherwise.
            CommandRunner twin(blank);
            twin.write(fileName, capture);
            const Outcome applied = twin.run({"-i", fileName});
            EXPECT_NE(applied.status, 0) << applied;
            EXPECT_THAT(twin.machine()["controllers"][0]["logicalDrives"], SizeIs(2)) << applied;
        }
    }
}

// A change of an array's spares writes the configuration of one logical drive after the other, and one cut short
// between them leaves the logical drives with different spares, which no OnlineSpare statement builds: it gives its
// spares to all of them. The capture says what each has and how to make the array whole, ends with an error, and -reset
// refuses it before anything is sent. Run again whole, the change makes the array whole, and its capture is clean.
TEST_F(Capture, SaysThatTheLogicalDrivesOfAnArrayHaveDifferentSparesWhereAChangeOfThemWasCutShort)
{
    const struct {
        const char* change;
        const char* spareDrives; // Of array B before the change, by device number.
        const char* statement;
        const char* changedSpares; // Of logical drive 2, written first, once the change is cut short.
        const char* keptSpares;    // Of logical drive 3.
        const char* named;         // What the capture names for the array: the spares of both together.
    } kChanges[] = {
        {"a spare added", "[]", "OnlineSpare= 1I:1:8", "1I:1:8", "", "1I:1:8"},
        {"a spare taken away", "[7]", "OnlineSpare= No", "", "1I:1:8", "1I:1:8"},
    };
    const std::string kWarning = "Warning: The logical drives of this array have different spares, as where a change "
                                 "of its spares stopped part of the way.";
    const std::string kAdvice = "No script builds such an array: the spares that it names are given to every logical "
                                "drive of it. To make it whole, run the change of its spares again.";
    const auto sparesOf = [](const std::string& id, const std::string& spares) {
        return "Logical drive " + id + (spares.empty() ? " has no spares" : " has the spares " + spares);
    };

    for (const auto& [change, spareDrives, statement, changedSpares, keptSpares, named] : kChanges) {
        const std::string server = serverOf({controllerWith((std::string(R"({"logicalDrives": [
            {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020},
            {"number": 2, "raid": "10", "dataDrives": [3, 4, 5, 6], "spareDrives": )") +
                                                             spareDrives + R"(,
             "sizeMiB": 2040},
            {"number": 3, "raid": "10", "dataDrives": [3, 4, 5, 6], "spareDrives": )" +
                                                             spareDrives + R"(,
             "sizeMiB": 2040}]})")
                                                                .c_str())});
        const std::string statements = script(kReconfigure + "Array= B / " + statement);
        // The spares of each logical drive are written with its configuration, one after the other.
        CommandRunner tool(cutShortBetweenLogicalDrives(server, statements, 0x51));
        const nlohmann::json volumes = tool.machine()["controllers"][0]["logicalDrives"];
        const auto sparesIn = [](const nlohmann::json& volume) {
            return volume.value("spareDrives", nlohmann::json::array());
        };
        ASSERT_NE(sparesIn(volumes[1]), sparesIn(volumes[2])) << change << " was not cut short between them";

        for (const char* fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(std::string(change) + ", " + fileName);
            const std::string capture = captureOfArrayBThatNoScriptBuilds(
                tool, fileName, "the logical drives of an array have different spares");
            const bool isXml = std::string_view(fileName).ends_with(".xml");
            const auto comment = [&](const std::string& text) { return arrayCommentIn(fileName, text); };
            EXPECT_TRUE(shows(capture, (isXml ? "\t<Array ID=\"B\">" : "Array= B") + std::string(" / ") +
                                           comment(kWarning) + " / " + comment(kAdvice) + " / " +
                                           comment(sparesOf("2", changedSpares)) + " / " +
                                           comment(sparesOf("3", keptSpares)) + " / " +
                                           (isXml ? "\t\t<OnlineSpare>" + std::string(named) + "</OnlineSpare>"
                                                  : "OnlineSpare= " + std::string(named))));

            // -reset would clear the array and build it with the spares of both on each logical drive.
            CommandRunner same(tool.machineText());
            same.write(fileName, capture);
            const Outcome reset = same.run({"-i", fileName, "-reset"});
            EXPECT_EQ(reset.status, statusOf(3002)) << reset;
            EXPECT_THAT(
                reset.errors,
                HasSubstr("the script is a capture of a state that no script builds as it is (\"" + kWarning + "\""))
                << reset;
            EXPECT_THAT(reset.writes(), IsEmpty()) << reset;
        }

        ASSERT_TRUE(tool.apply(statements).isClean()) << change;
        const Outcome whole = tool.run({"-c", "capture.ini"});
        EXPECT_EQ(whole.status, 0) << whole;
        EXPECT_THAT(tool.read("capture.ini"), Not(HasSubstr("different spares")));
    }

    // A logical drive of RAID 0 takes no spares where the controller does not activate them predictively, beside others
    // of its array that have them, as where a script adds one to the array.
    CommandRunner withStripe(serverOf({controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "10", "dataDrives": [3, 4, 5, 6], "spareDrives": [7], "sizeMiB": 2040},
        {"number": 2, "raid": "0", "dataDrives": [3, 4, 5, 6], "sizeMiB": 2040}]})")}));
    const Outcome mixed = withStripe.run({"-c", "capture.ini"});
    EXPECT_EQ(mixed.status, 0) << mixed;
}

/// In the form of a capture into this file: `; text`, or the XML comment at the depth of a logical drive's lines.
std::string commentIn(const std::string& fileName, const std::string& text)
{
    return fileName.ends_with(".xml") ? "\t\t\t<!-- " + text + " -->" : "; " + text;
}

/// What a capture says of a state that its file does not build as it stands: error 3002 where no script builds the
/// state, otherwise a warning of this code.
struct Said {
    int code;
    std::string why;
};

/// Captures the machine of `tool` into `fileName`, which is to say `said` of the state, and nothing else, and holds the
/// capture as it is to that: a blank twin ends with `twinError` at it, and -reset on the machine itself ends with
/// `resetError`, refused before anything is sent, or, where that is 0, builds it.
std::string captureOfAStateAsItStands(CommandRunner& tool, const std::string& blank, const std::string& fileName,
                                      const Said& said, int twinError, int resetError)
{
    tool.remove(fileName);
    const Outcome captured = tool.run({"-c", fileName});
    const bool isError = said.code == 3002;
    EXPECT_EQ(captured.status, isError ? statusOf(3002) : 0) << captured;
    EXPECT_THAT(captured.errors,
                HasSubstr((isError ? "ERROR: (3002) " : "Warning: (" + std::to_string(said.code) + ") ")))
        << captured;
    EXPECT_THAT(captured.errors, HasSubstr(", " + said.why + ". Controller: ")) << captured;
    if (isError) {
        EXPECT_THAT(captured.errorCodes(), ElementsAre(3002)) << captured;
        EXPECT_THAT(captured.warningCodes(), IsEmpty()) << captured;
    } else {
        EXPECT_THAT(captured.errorCodes(), IsEmpty()) << captured;
        EXPECT_THAT(captured.warningCodes(), testing::Each(said.code)) << captured;
    }
    const std::string capture = tool.read(fileName);

    CommandRunner twin(blank);
    twin.write(fileName, capture);
    const Outcome applied = twin.run({"-i", fileName});
    EXPECT_EQ(applied.status, statusOf(twinError)) << applied;

    CommandRunner same(tool.machineText());
    same.write(fileName, capture);
    const Outcome reset = same.run({"-i", fileName, "-reset"});
    EXPECT_EQ(reset.status, statusOf(resetError)) << reset;
    if (resetError != 0) {
        EXPECT_THAT(reset.writes(), IsEmpty()) << reset;
    }
    return capture;
}

/// The same, of a state that no script builds, where -reset is refused with the twin's error.
std::string captureOfWhatNoScriptBuilds(CommandRunner& tool, const std::string& blank, const std::string& fileName,
                                        const std::string& why, int twinError)
{
    return captureOfAStateAsItStands(tool, blank, fileName, {3002, why}, twinError, twinError);
}

// Making an SSD cache turns the controller cache of the logical drive that it serves on, and on the SSD bypass path
// only a logical drive that has it takes the cache: one cached with its controller cache off, as where other software
// turned it off, is no state that a script builds. Off the path, a twin builds it with the controller cache on.
TEST_F(Capture, ALogicalDriveCachedWithItsControllerCacheOffIsAStateThatNoScriptBuilds)
{
    nlohmann::json controller = controllerWith();
    for (const int ssd : {5, 6, 7})
        controller["drives"][ssd].update({{"interface", "SATASSD"}, {"blocks", 468862128}});
    const std::string blank = serverOf({controller});
    const std::string cache = "CachingArray= B / Drive= 1I:1:7, 1I:1:8 / CachingLogicalDrive= 2 / "
                              "CachedLogicalDrive= 1 / Size= 20400";
    const std::pair<std::string, int> cases[] = {
        {"Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / RAID= 0 / Size= 102000 / Caching= Enabled / " + cache, 2885},
        {"Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / RAID= 0 / Size= 102000 / Caching= Disabled / " + cache, 0},
    };
    for (const auto& [statements, twinError] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner made(blank);
        ASSERT_TRUE(made.apply(script(kConfigure + statements)).isClean());
        nlohmann::json cached = made.machine();
        cached["controllers"][0]["cache"]["disabledFor"].push_back(1);
        CommandRunner tool(cached.dump());

        for (const std::string fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(fileName);
            const std::string why =
                "SSDs cache a logical drive while its controller cache is off, and no script builds it again";
            std::string capture;
            if (twinError != 0) {
                capture = captureOfWhatNoScriptBuilds(tool, blank, fileName, why, twinError);
            } else {
                const Outcome captured = tool.run({"-c", fileName});
                EXPECT_EQ(captured.status, statusOf(3002)) << captured;
                EXPECT_THAT(captured.errors, HasSubstr(why)) << captured;
                capture = tool.read(fileName);
            }
            EXPECT_THAT(tool.read("error.ini"), HasSubstr("Controller: SLOT 1, Logical Drive: 1\n"));
            const bool isXml = fileName.ends_with(".xml");
            EXPECT_TRUE(shows(capture, (isXml ? "\t\t<LogicalDrive ID=\"1\">" : "LogicalDrive= 1") +
                                           std::string(" / ") +
                                           commentIn(fileName, "Warning: SSDs cache this logical drive while its "
                                                               "controller cache is off, as where other software "
                                                               "turned it off.")));
        }
    }
}

// A logical drive that fills its drives in whole strips of its own, as other software may lay one out, can hold more
// than a creation offers there, which reckons the room in strips of the largest parity stripe and leaves the rest of
// one drive's room over. The capture asks for the largest that is offered, in whole MiB, and says so; a twin builds it.
TEST_F(Capture, ALogicalDriveLargerThanACreationOffersIsCapturedAtTheLargestOffered)
{
    // 1172123568 blocks a drive, 2048 of them reserved: 1172121520 to lay out. The firmware fills them in strips of 512
    // blocks, 1172121088 a drive; a creation takes strips of 2048 (1172119552 a drive) and 1968 blocks over.
    const struct {
        const char* raid;
        const char* dataDrives;
        const char* ownSize;     // What the logical drive holds, in whole MiB.
        const char* offeredSize; // What a creation offers, in whole MiB; empty where it is the same.
    } kCases[] = {
        {"5", "[0, 1, 2]", "1144649", "1144648"},     // 2344242176 against 2344241072 blocks
        {"0", "[0, 1, 2]", "1716974", "1716972"},     // 3516363264 against 3516360624
        {"10", "[0, 1, 2, 3]", "1144649", "1144648"}, // as RAID 5: two drives' worth of data
        {"1", "[0, 1]", "572324", ""},                // 1172121088 against 1172121520, which holds more
    };
    // A failed drive is as large as it was, and a twin has it healthy: a degraded array is captured at the same size.
    const std::pair<const char*, bool> kStates[] = {{"healthy", false}, {"with its first drive failed", true}};
    for (const auto& [raid, dataDrives, ownSize, offeredSize] : kCases) {
        for (const auto& [state, isDegraded] : kStates) {
            if (isDegraded && std::string_view(raid) == "0")
                continue; // no longer holds data
            nlohmann::json controller = controllerWith(R"({"maxStripBlocks": 2048})", 4);
            for (nlohmann::json& drive : controller["drives"])
                drive["blocks"] = 1172123568;
            const std::string blank = serverOf({controller});
            controller["logicalDrives"] = nlohmann::json::parse(std::string(R"([{"number": 1, "raid": ")") + raid +
                                                                R"(", "dataDrives": )" + dataDrives + "}]");
            controller["drives"][0]["failed"] = isDegraded;
            CommandRunner tool(serverOf({controller}));
            const std::string size = *offeredSize != '\0' ? offeredSize : ownSize;

            for (const std::string fileName : {"capture.ini", "capture.xml"}) {
                SCOPED_TRACE("RAID " + std::string(raid) + " " + state + ", " + fileName);
                const bool isXml = fileName.ends_with(".xml");
                const Outcome captured = tool.run({"-c", fileName});
                EXPECT_EQ(captured.status, 0) << captured;
                EXPECT_EQ(captured.warningCodes(), isDegraded ? std::vector<int>{2829} : std::vector<int>{})
                    << captured;
                const std::string capture = tool.read(fileName);
                const std::string note = commentIn(fileName, "This logical drive holds " + std::string(ownSize) +
                                                                 " MB, more than a script may ask for where it stands, "
                                                                 "as where other software made it: the size above is "
                                                                 "the largest that the controller offers there.");
                const std::string sizeLine = isXml ? "\t\t\t<Size>" + size + "</Size>" : "Size= " + size;
                if (*offeredSize != '\0')
                    EXPECT_TRUE(shows(capture, sizeLine + " / " + note));
                else
                    EXPECT_TRUE(shows(capture, sizeLine)) << capture;
                EXPECT_EQ(*offeredSize == '\0', capture.find("more than a script may ask for") == std::string::npos);

                CommandRunner twin(blank);
                twin.write(fileName, capture);
                const Outcome applied = twin.run({"-i", fileName});
                EXPECT_TRUE(applied.isClean()) << applied;
                const nlohmann::json made = twin.machine()["controllers"][0]["logicalDrives"];
                ASSERT_THAT(made, SizeIs(1)) << applied;
                EXPECT_EQ(made[0]["blocks"], std::stoull(size) * 2048);
            }
            // A read that failed elsewhere leaves the capture incomplete, but where it names the array's drives, what
            // it writes of this logical drive still asks for a size that a twin makes. One level shows it.
            if (isDegraded || std::string_view(raid) != "5")
                continue;
            const std::size_t commandCount = tool.run({"-c", "whole.ini"}).commands.size();
            for (std::size_t number = 1; number <= commandCount; ++number) {
                tool.remove("a.ini");
                const Outcome captured = tool.failingCommand(number).run({"-c", "a.ini"});
                if (tool.exists("a.ini") && tool.read("a.ini").find("\nDrive= ") != std::string::npos) {
                    EXPECT_THAT(tool.read("a.ini"), Not(HasSubstr("Size= " + std::string(ownSize))))
                        << "RAID " << raid << ", command " << number << " failed: " << captured;
                }
            }
        }
    }
}

/// The size that a capture asks for logical drive `number`, a caching one or not, and its line, in the capture's form.
std::pair<std::uint64_t, std::string> capturedSizeOf(const std::string& capture, const std::string& number)
{
    static const std::regex size(
        R"re((LogicalDrive= (\d+)|<(?:Caching)?LogicalDrive ID="(\d+)">)|(Size= |<Size>)(\d+))re");
    std::string current;
    for (auto found = std::sregex_iterator(capture.begin(), capture.end(), size); found != std::sregex_iterator();
         ++found) {
        const std::smatch& match = *found;
        if (match[1].matched)
            current = match[2].matched ? match[2].str() : match[3].str();
        else if (current == number && match.position() > 0 && capture[match.position() - 1] != ';')
            return {std::stoull(match[5].str()), match.str()};
    }
    return {0, ""};
}

// A blank controller makes the logical drives of a capture in the capture's order, and offers each the room that those
// before it in the capture leave. Logical drive 2 stands first on its drives, and logical drive 1, made after it where
// the first logical drive 1 was, takes the rest: a twin makes logical drive 1 first, at the start, and leaves logical
// drive 2 less room at the end than it holds. The capture asks for the largest that the twin offers there, and says
// so. Where the twin offers no size there, as where logical drive 2 is of the least size and logical drive 1 fills the
// rest as other software lays it out, no size mends it: the capture warns of what the twin meets, and -reset refuses it
// on its own server before anything is sent. A cache volume is offered no more than the logical drive that it caches
// holds there.
/// Captures into `fileName`, which ends well without a warning, and gives the size that the capture asks for logical
/// drive `number`: less than `ownSize`, what it holds, and written with the comment of a size cut to the largest that a
/// blank controller offers where the capture makes it.
std::pair<std::uint64_t, std::string> cutSizeIn(CommandRunner& tool, const std::string& fileName, const char* number,
                                                std::uint64_t ownSize)
{
    const Outcome captured = tool.run({"-c", fileName});
    EXPECT_EQ(captured.status, 0) << captured;
    EXPECT_THAT(captured.warningCodes(), IsEmpty()) << captured;
    const std::string capture = tool.read(fileName);
    const auto [size, sizeLine] = capturedSizeOf(capture, number);
    EXPECT_LT(size, ownSize) << capture;
    EXPECT_TRUE(shows(capture, (fileName.ends_with(".xml") ? "\t\t\t" + sizeLine + "</Size>" : sizeLine) + " / " +
                                   commentIn(fileName, "This logical drive holds " + std::to_string(ownSize) +
                                                           " MB, more than a blank controller offers where this script "
                                                           "makes it, after the logical drives before it in the "
                                                           "script: the size above is the largest that the controller "
                                                           "offers there.")))
        << capture;
    return {size, sizeLine};
}

TEST_F(Capture, LogicalDrivesThatStandInAnotherOrderThanTheirNumbersAskForWhatATwinOffersInTheCapturesOrder)
{
    nlohmann::json controller = controllerWith(R"({"maxStripBlocks": 2048})", 4);
    for (nlohmann::json& drive : controller["drives"])
        drive["blocks"] = 1172123568;
    for (int bay = 1; bay <= 2; ++bay)
        controller["drives"].push_back(
            {{"port", "2I"}, {"box", 1}, {"bay", bay}, {"blocks", 1172123568}, {"interface", "SATASSD"}});
    const std::string blank = serverOf({controller});
    CommandRunner tool(blank);
    ASSERT_TRUE(tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4 / LogicalDrive= 1 / "
                                               "RAID= 5 / Size= 10240 / LogicalDrive= 2 / RAID= 5 / Size= 20480"))
                    .isClean());
    ASSERT_TRUE(tool.apply(script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= A / "
                                  "LogicalDrive= 1 / Size= 0"))
                    .isClean());
    ASSERT_TRUE(tool.apply(script(kConfigure + "Array= A / LogicalDrive= NEXT / RAID= 5")).isClean());
    std::uint64_t ownSize = 0; // of logical drive 2, in MiB
    const nlohmann::json made = tool.machine();
    for (const nlohmann::json& drive : made["controllers"][0]["logicalDrives"]) {
        if (drive["number"] == 2)
            ownSize = drive["blocks"].get<std::uint64_t>() / 2048;
    }

    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        const auto [size, sizeLine] = cutSizeIn(tool, fileName, "2", ownSize);
        const std::string capture = tool.read(fileName);

        // The twin builds it, and takes no more there.
        CommandRunner twin(blank);
        twin.write(fileName, capture);
        const Outcome applied = twin.run({"-i", fileName});
        EXPECT_TRUE(applied.isClean()) << applied;
        EXPECT_THAT(twin.machine()["controllers"][0]["logicalDrives"], SizeIs(2));
        std::string larger = capture;
        larger.replace(larger.find(sizeLine), sizeLine.size(),
                       sizeLine.substr(0, sizeLine.size() - std::to_string(size).size()) + std::to_string(size + 1));
        CommandRunner other(blank);
        other.write(fileName, larger);
        const Outcome refused = other.run({"-i", fileName});
        EXPECT_EQ(refused.status, statusOf(2843)) << refused;
        EXPECT_THAT(refused.errors, HasSubstr("Max: " + std::to_string(size) + " MB")) << refused;

        CommandRunner same(tool.machineText());
        same.write(fileName, capture);
        EXPECT_EQ(same.run({"-i", fileName, "-reset"}).status, 0);
    }

    // A cache volume of all that logical drive 2 holds is more than the twin offers on it there.
    ASSERT_TRUE(tool.apply(script(kConfigure +
                                  "CachingArray= B / Drive= 2I:1:1, 2I:1:2 / CachingLogicalDrive= 3 / "
                                  "CachedLogicalDrive= 2 / RAID= 1 / Size= " +
                                  std::to_string(ownSize)))
                    .isClean());
    std::uint64_t cacheSize = 0; // in MiB
    const nlohmann::json withCache = tool.machine();
    for (const nlohmann::json& drive : withCache["controllers"][0]["logicalDrives"]) {
        if (drive["number"] == 3)
            cacheSize = drive["blocks"].get<std::uint64_t>() / 2048;
    }
    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE("with a cache volume, " + fileName);
        const auto [size, sizeLine] = cutSizeIn(tool, fileName, "3", cacheSize);
        const std::string capture = tool.read(fileName);

        CommandRunner twin(blank);
        twin.write(fileName, capture);
        const Outcome applied = twin.run({"-i", fileName});
        EXPECT_TRUE(applied.isClean()) << applied;
        EXPECT_THAT(twin.machine()["controllers"][0]["logicalDrives"], SizeIs(3));
        CommandRunner same(tool.machineText());
        same.write(fileName, capture);
        EXPECT_EQ(same.run({"-i", fileName, "-reset"}).status, 0);
    }

    controller["logicalDrives"] = nlohmann::json::parse(R"([
        {"number": 2, "raid": "5", "dataDrives": [0, 1, 2, 3], "sizeMiB": 16},
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2, 3]}])");
    CommandRunner filled(serverOf({controller}));
    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        // A creation that offers no size offers no level.
        const std::string capture = captureOfAStateAsItStands(
            filled, blank, fileName,
            {2842, "a blank controller that makes the logical drives of this capture in its order does not make a "
                   "logical drive as it asks for it, at any size, and this capture fails at it there"},
            2842, 2842);
        EXPECT_THAT(filled.read("error.ini"), HasSubstr("Controller: SLOT 1, Logical Drive: 2\n"));
        EXPECT_TRUE(shows(capture, (fileName.ends_with(".xml") ? "\t\t<LogicalDrive ID=\"2\">" : "LogicalDrive= 2") +
                                       std::string(" / ") +
                                       commentIn(fileName, "Warning: A blank controller that makes the logical drives "
                                                           "of this script in its order does not make this one as "
                                                           "this script asks for it, at any size, and this script "
                                                           "fails at it there.")));
    }
}

// A drive list takes drives of one kind only; the capture of an array of drives of one kind, one of which has failed
// or is gone, does not take it for one of more than one kind (the states that no script builds, below).
TEST_F(Capture, AnArrayOfDrivesOfOneKindOneOfWhichHasFailedIsOfOneKindStill)
{
    // Drives of one kind, one of which has failed, are of one kind still.
    nlohmann::json gone = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020}]})");
    gone["drives"][1]["failed"] = true;
    CommandRunner withFailed(serverOf({gone}));
    const Outcome captured = withFailed.run({"-c", "capture.ini"});
    EXPECT_THAT(captured.errors, Not(HasSubstr("more than one kind"))) << captured;

    // And so are they where the first is gone: the controller answers that nothing is there, which tells no kind.
    nlohmann::json takenOut = gone;
    takenOut["drives"][1].erase("failed");
    for (std::size_t number = 0; number < takenOut["drives"].size(); ++number)
        takenOut["drives"][number]["number"] = number;
    takenOut["drives"].erase(0);
    CommandRunner withGone(serverOf({takenOut}));
    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        const Outcome goneCaptured = withGone.run({"-c", fileName});
        EXPECT_THAT(goneCaptured.errors, Not(HasSubstr("more than one kind"))) << goneCaptured;
        EXPECT_THAT(goneCaptured.errors, HasSubstr("a data drive of an array is gone")) << goneCaptured;
        EXPECT_THAT(withGone.read(fileName),
                    testing::ContainsRegex("Array Drive Type is SAS|<DriveType>SAS</DriveType>"));
    }
}

// A script gives spares to an array without a fault-tolerant logical drive only where the controller activates spares
// predictively (the states that a script builds, below); with it on, the capture of such an array says nothing of it.
TEST_F(Capture, SparesOfAnArrayOfRaid0AloneNeedNoWordWithPredictiveActivation)
{
    CommandRunner tool(serverOf({controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "0", "dataDrives": [0, 1], "spareDrives": [2], "sizeMiB": 1020}]})")}));
    ASSERT_TRUE(tool.apply(script(kConfigure + "PredictiveSpareActivation= Enable")).isClean());
    const Outcome captured = tool.run({"-c", "capture.ini"});
    EXPECT_TRUE(captured.isClean()) << captured;
    EXPECT_THAT(tool.read("capture.ini"), Not(HasSubstr("Warning")));
}

// A blank controller numbers the logical drives of a script in file order, and refuses other numbers. A capture of
// logical drives numbered otherwise, as where one was deleted, does not build them again: it ends with an error, and
// says at each what a blank controller numbers it and how to build it there. Numbers come from one controller, and from
// each controller of a server apart.
TEST_F(Capture, SaysWhereABlankControllerNumbersALogicalDriveOtherwise)
{
    const nlohmann::json numberedOtherwise = controllerWith(R"({"logicalDrives": [
        {"number": 2, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020},
        {"number": 4, "raid": "10", "dataDrives": [3, 4, 5, 6], "sizeMiB": 2040}]})");
    const nlohmann::json numberedInOrder = controllerWith(R"({"slot": 2, "logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020}]})");
    CommandRunner tool(serverOf({numberedOtherwise, numberedInOrder}));
    const std::string blankServer = serverOf({controllerWith(), controllerWith(R"({"slot": 2})")});

    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        const std::string capture = captureOfAStateAsItStands(
            tool, blankServer, fileName,
            {2836, "a blank controller numbers a logical drive otherwise, and this capture fails at it there"}, 2836,
            2836);
        EXPECT_THAT(tool.read("error.ini"), HasSubstr("Controller: SLOT 1, Logical Drive: 2\n"));
        EXPECT_THAT(tool.read("error.ini"), Not(HasSubstr("Logical Drive: 4")));
        EXPECT_THAT(tool.read("error.ini"), Not(HasSubstr("SLOT 2")));
        const bool isXml = fileName.ends_with(".xml");
        const auto noted = [&](const std::string& own, const std::string& blank) {
            const std::string change = isXml ? "ID=\"" + own + "\" to ID=\"" + blank + "\""
                                             : "LogicalDrive= " + own + " to LogicalDrive= " + blank;
            return (isXml ? "\t\t<LogicalDrive ID=\"" + own + "\">" : "LogicalDrive= " + own) + " / " +
                   commentIn(fileName, "A blank controller numbers this logical drive " + blank +
                                           ", and this script fails at it there: to build it there, change " + change +
                                           ".");
        };
        EXPECT_TRUE(shows(capture, noted("2", "1") + " / " + noted("4", "2")));

        // Done as it says, the script builds both there.
        std::string changed = capture;
        for (const auto& [own, blank] : {std::pair{"2", "1"}, std::pair{"4", "2"}}) {
            changed = isXml ? Common::replaceAll(changed, "ID=\"" + std::string(own) + "\"",
                                                 "ID=\"" + std::string(blank) + "\"")
                            : Common::replaceAll(changed, "\nLogicalDrive= " + std::string(own) + "\n",
                                                 "\nLogicalDrive= " + std::string(blank) + "\n");
        }
        CommandRunner twin(blankServer);
        twin.write(fileName, changed);
        const Outcome applied = twin.run({"-i", fileName});
        EXPECT_TRUE(applied.isClean()) << applied;
        EXPECT_THAT(twin.machine()["controllers"][0]["logicalDrives"], SizeIs(2)) << applied;
        EXPECT_THAT(twin.machine()["controllers"][1]["logicalDrives"], SizeIs(1)) << applied;
    }
}

// A caching logical drive added later to a caching array may cache a logical drive that a capture writes after it. No
// numbering builds that on a blank controller, which makes a caching logical drive only after the one that it caches:
// the capture says what to move rather than what to renumber.
TEST_F(Capture, SaysWhereACachingLogicalDriveStandsBeforeTheOneThatItCaches)
{
    nlohmann::json controller = controllerWith();
    for (const int ssd : {6, 7})
        controller["drives"][ssd].update({{"interface", "SATASSD"}, {"blocks", 468862128}});
    CommandRunner tool(serverOf({controller}));
    ASSERT_TRUE(
        tool.apply(script("Action= Configure / Method= Custom / Controller= Slot 1 / "
                          "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 100000 / "
                          "CachingArray= B / Drive= 1I:1:7, 1I:1:8 / CachingLogicalDrive= 2 / "
                          "CachedLogicalDrive= 1 / RAID= 0 / Size= 20400 / "
                          "Array= C / Drive= 1I:1:4, 1I:1:5, 1I:1:6 / LogicalDrive= 3 / RAID= 5 / Size= 100000"))
            .isClean());
    ASSERT_TRUE(tool.apply(script("Action= Configure / Method= Custom / Controller= Slot 1 / CachingArray= B / "
                                  "CachingLogicalDrive= 4 / CachedLogicalDrive= 3 / RAID= 0 / Size= 20400"))
                    .isClean());

    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        const std::string capture = captureOfAStateAsItStands(tool, serverOf({controller}), fileName,
                                                              {2836, "a caching logical drive stands before the "
                                                                     "logical drive that it caches, and this capture "
                                                                     "fails at it there"},
                                                              2836, 2836);
        EXPECT_THAT(tool.read("error.ini"), HasSubstr("Controller: SLOT 1, Logical Drive: 4\n"));
        const bool isXml = fileName.ends_with(".xml");
        EXPECT_TRUE(shows(
            capture, (isXml ? "\t\t<CachingLogicalDrive ID=\"4\">" : "CachingLogicalDrive= 4") + std::string(" / ") +
                         commentIn(fileName, "A blank controller cannot make this caching logical drive "
                                             "before logical drive 3, which it caches, and this script "
                                             "fails at it there: to build it there, move its caching "
                                             "array after the array of that logical drive, with the arrays "
                                             "lettered and the logical drives numbered in the order of "
                                             "the script.")))
            << capture;
        // Renumbered alone, the script would still make logical drive 4 before logical drive 3.
        EXPECT_THAT(capture, Not(HasSubstr("A blank controller numbers")));
    }
}

// What a failure or other software left, no script builds: a capture of it ends with error 3002, with the reason that
// no script builds it again, and says so at the array or logical drive. A blank twin fails at it rather than build
// something else, and -reset on the server itself refuses it before anything is sent.
// A boot volume that names an identifier that no volume of the controller has names a logical drive that went without
// being taken out of the boot settings. Written as it stands, a twin would boot from whichever volume came to have
// that identifier; so the capture says what the controller names in a comment, and a twin boots from none.
TEST_F(Capture, LeavesOutABootVolumeThatNamesNoVolumeOfTheController)
{
    constexpr char kGone[] = "60076580000000010000000100000009";
    constexpr char kKept[] = "60076580000000010000000100000001";
    nlohmann::json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020,
         "identifier": "60076580000000010000000100000001"}]})");
    controller["parameters"] = {{"primaryBootVolume", kGone}, {"secondaryBootVolume", kKept}};
    CommandRunner tool(serverOf({controller}));
    const std::string blank = serverOf({controllerWith()});

    for (const std::string fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        const std::string capture = captureOfAStateAsItStands(
            tool, blank, fileName,
            {2834, "a boot volume of a controller names no volume that the controller holds, and this capture leaves "
                   "it unset"},
            0, 0);
        EXPECT_THAT(capture, Not(HasSubstr(kGone + std::string(fileName.ends_with(".xml") ? "<" : "\n"))));
        EXPECT_THAT(capture, HasSubstr("BootVolumePrimary is left out: the controller names " + std::string(kGone) +
                                       ", which no volume of the controller has."));
        EXPECT_THAT(capture, HasSubstr(fileName.ends_with(".xml") ? "<BootVolumeSecondary>" + std::string(kKept)
                                                                  : "BootVolumeSecondary= " + std::string(kKept)));
    }

    // Where the reading missed part of the controller, the volume that the identifier names may be among what it
    // missed: the boot volume is written as the controller names it, or the capture fails.
    controller["parameters"]["primaryBootVolume"] = kKept;
    tool.setMachine(serverOf({controller}));
    std::map<unsigned, LoggedCommand> lastOfEachKind;
    for (const LoggedCommand& command : tool.run({"-c", "a.ini"}).commands)
        lastOfEachKind[command.opcode] = command;
    for (const auto& [opcode, command] : lastOfEachKind) {
        const Outcome outcome = tool.failingCommand(command.number).run({"-c", "a.ini"});
        EXPECT_THAT(tool.read("a.ini"), Not(HasSubstr("is left out"))) << command << outcome;
        EXPECT_THAT(outcome.warningCodes(), Not(Contains(2834))) << command << outcome;
    }

    // In mixed mode the controller boots from a physical drive too: where the read of that drive failed, the
    // identifier may be its own.
    nlohmann::json mixed = controllerWith(R"({"mixedMode": true, "ports": [{"name": "1I", "mode": 2}]})");
    mixed["drives"][7]["sasAddress"] = "5007658100030007";
    mixed["parameters"] = {{"primaryBootVolume", "50076581000300070000000000000000"}};
    tool.setMachine(serverOf({mixed}));
    const Outcome whole = tool.run({"-c", "a.ini"});
    ASSERT_THAT(tool.read("a.ini"), HasSubstr("BootVolumePrimary= 50076581000300070000000000000000")) << whole;
    for (const LoggedCommand& command : whole.commands) {
        const Outcome outcome = tool.failingCommand(command.number).run({"-c", "a.ini"});
        EXPECT_THAT(tool.read("a.ini"), Not(HasSubstr("is left out"))) << command << outcome;
        EXPECT_THAT(outcome.warningCodes(), Not(Contains(2834))) << command << outcome;
    }
}

TEST_F(Capture, AStateThatNoScriptBuildsEndsWith3002)
{
    const auto machineWith = [](const char* logicalDrives, const std::vector<std::pair<int, const char*>>& drives) {
        nlohmann::json controller = controllerWith(logicalDrives);
        for (const auto& [drive, change] : drives)
            controller["drives"][drive].update(nlohmann::json::parse(change));
        const std::string machine = serverOf({controller});
        controller.erase("logicalDrives");
        return std::pair{machine, serverOf({controller})};
    };
    constexpr char kSsd[] = R"({"interface": "SATASSD", "blocks": 468862128})";
    const std::string cutShort =
        cutShortBetweenLogicalDrives(twoArraysOfTwoLogicalDrives(),
                                     script(kReconfigure + "Array= B / Drive= 1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8"));
    const auto ssdCacheOf = [](const char* caching) {
        nlohmann::json controller = controllerWith();
        for (const int ssd : {5, 6, 7})
            controller["drives"][ssd].update({{"interface", "SATASSD"}, {"blocks", 468862128}});
        const std::string blank = serverOf({controller});
        CommandRunner made(blank);
        EXPECT_TRUE(made.apply(script(kConfigure +
                                      "Array= A / Drive= 1I:1:6 / LogicalDrive= 1 / RAID= 0 / "
                                      "Size= 102000 / Caching= " +
                                      caching +
                                      " / CachingArray= B / Drive= 1I:1:7, 1I:1:8 / CachingLogicalDrive= 2 / "
                                      "CachedLogicalDrive= 1 / Size= 20400"))
                        .isClean());
        nlohmann::json cached = made.machine();
        cached["controllers"][0]["cache"]["disabledFor"].push_back(1);
        return std::pair{cached.dump(), blank};
    };
    const struct {
        const char* name;
        std::pair<std::string, std::string> machineAndBlank;
        std::string why; ///< Before ", and no script builds it again".
        std::string where;
        std::string warning; ///< The first comment at it, after "Warning: ".
        int twinError;
        std::string advice; ///< The comment after it, where it is the same in both forms.
    } cases[] = {
        {"logical drives of an array on different drives",
         {cutShort, serverOf({controllerWith()})},
         "the logical drives of an array stand on different drives",
         "Array: B",
         "The logical drives of this array stand on different drives, as an expansion, move, shrink or split of it "
         "stopped part of the way.",
         3019},
        {"drives of more than one kind",
         machineWith(R"({"logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020}]})",
                     {{1, R"({"interface": "SATA"})"}}),
         "the drives of an array are of more than one kind", "Array: A",
         "The drives of this array are of more than one kind, as where other software made it.", 2829},
        {"a spare of another kind",
         machineWith(R"({"logicalDrives": [
            {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [3], "sizeMiB": 1020}]})",
                     {{3, R"({"interface": "SATA"})"}}),
         "an array names a drive that a script does not take for it", "Array: A",
         "A script does not take every drive of this array for it (1I:1:4), as a drive that is not OK, or a spare of "
         "another kind or too small.",
         2833},
        {"a caching logical drive that caches none",
         machineWith(R"({"logicalDrives": [
            {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020},
            {"number": 2, "raid": "1", "dataDrives": [6, 7], "sizeMiB": 20400, "stripBlocks": 128, "hidden": true,
             "config": {"property": 4}}]})",
                     {{6, kSsd}, {7, kSsd}}),
         "a caching logical drive caches no logical drive", "Logical Drive: 2",
         "This caching logical drive caches no logical drive, as where its making, or a deletion of it or of the "
         "logical drive that it cached, stopped part of the way.",
         2885},
        // Three cylinders of 255 heads and 32 sectors, one short of the least size.
        {"a logical drive smaller than any that a script makes",
         machineWith(R"({"logicalDrives": [{"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "blocks": 24480}]})",
                     {}),
         "a logical drive is smaller than any that a script can make", "Logical Drive: 1",
         "This logical drive is smaller than any that a script can make, as where other software made it.", 2843,
         "No script builds such a logical drive: give it a size of 16 MB or more."},
        {"a logical drive that SSDs cache while its controller cache is off", ssdCacheOf("Enabled"),
         "SSDs cache a logical drive while its controller cache is off", "Logical Drive: 1",
         "SSDs cache this logical drive while its controller cache is off, as where other software turned it off.",
         2885},
    };
    for (const auto& row : cases) {
        for (const std::string fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + fileName);
            CommandRunner tool(row.machineAndBlank.first);
            const std::string capture = captureOfWhatNoScriptBuilds(
                tool, row.machineAndBlank.second, fileName, row.why + ", and no script builds it again", row.twinError);
            EXPECT_THAT(tool.read("error.ini"), HasSubstr(". Controller: SLOT 1, " + row.where + "\n"));
            const bool isArray = row.where.starts_with("Array");
            const std::string inXml =
                isArray ? "\t\t<!-- Warning: " + row.warning + " -->" : "\t\t\t<!-- Warning: " + row.warning + " -->";
            EXPECT_THAT(capture, HasSubstr(fileName.ends_with(".xml") ? inXml : "\n; Warning: " + row.warning + "\n"));
            EXPECT_THAT(capture,
                        HasSubstr("Warning: " + row.warning + (fileName.ends_with(".xml") ? " -->\n" : "\n") +
                                  (fileName.ends_with(".xml") ? inXml.substr(0, inXml.find('<')) + "<!-- " : "; ") +
                                  row.advice));
        }
    }
}

/// The capture with its logical drives renumbered, and the caching logical drives that name them, all at once: one
/// number may become another's.
std::string renumbered(const std::string& capture, const std::map<std::string, std::string>& numbers)
{
    static const std::regex number(
        R"re(^((?:Caching|Cached)?LogicalDrive= |\s*<(?:Caching)?LogicalDrive ID="|\s*<CachedLogicalDrive>)(\d+)(.*)$)re");
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_match(line, found, number) && numbers.contains(found[2].str()))
            line = found[1].str() + numbers.at(found[2].str()) + found[3].str();
        text += line + "\n";
    }
    return text;
}

/// The capture as its comments say to renumber it: `change LogicalDrive= 2 to LogicalDrive= 1`, in the XML form
/// `change ID="2" to ID="1"`.
std::string renumberedAsItsCommentsSay(const std::string& capture)
{
    static const std::regex advice(R"re(change (?:LogicalDrive= |ID=")(\d+)"? to (?:LogicalDrive= |ID=")(\d+))re");
    std::map<std::string, std::string> numbers;
    for (auto found = std::sregex_iterator(capture.begin(), capture.end(), advice); found != std::sregex_iterator();
         ++found)
        numbers[(*found)[1].str()] = (*found)[2].str();
    return renumbered(capture, numbers);
}

/// The capture of caching array B, of caching logical drives 2 and 4, before array C of logical drive 3, which 4
/// caches, as its comment says to change it: the caching array moved after array C, the arrays lettered and the logical
/// drives numbered in the order of the file.
std::string withCachingArrayBMovedLast(const std::string& capture)
{
    const bool isXml = capture.starts_with("<");
    const std::string begin = isXml ? "\t<CachingArray ID=\"B\">" : "\n; Caching Array Specifications\n";
    const std::string end = isXml ? "\t</CachingArray>\n" : "\n; Array Specifications\n";
    const std::size_t from = capture.find(begin);
    const std::size_t to = capture.find(end, from) + (isXml ? end.size() : 0);
    std::string moved = capture.substr(0, from) + capture.substr(to);
    const std::string block = capture.substr(from, to - from);
    if (isXml)
        moved.insert(moved.find("</Controller>"), block);
    else
        moved += block;
    moved = Common::replaceAll(moved, isXml ? "<Array ID=\"C\">" : "\nArray= C\n",
                               isXml ? "<Array ID=\"B\">" : "\nArray= B\n");
    moved = Common::replaceAll(moved, isXml ? "<CachingArray ID=\"B\">" : "\nCachingArray= B\n",
                               isXml ? "<CachingArray ID=\"C\">" : "\nCachingArray= C\n");
    return renumbered(moved, {{"3", "2"}, {"2", "3"}});
}

/// The capture with the statement `keyword= value` (the element in the XML form) after each line that holds `after`,
/// and the login of the encryption officer in its controller's section.
std::string withStatementUnderLogin(const std::string& capture, const std::string& after, const std::string& keyword,
                                    const std::string& value)
{
    const bool isXml = capture.starts_with("<");
    const auto statement = [&](const std::string& indent, const std::string& name, const std::string& text) {
        return isXml ? indent + "<" + name + ">" + text + "</" + name + ">" : name + "= " + text;
    };
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        text += line + "\n";
        if (line.find(after) != std::string::npos)
            text += statement("\t\t\t", keyword, value) + "\n";
        if (line.starts_with("Controller= ") || line.starts_with("<Controller ID="))
            text += statement("\t", "EncryptionUser", "Crypto") + "\n" +
                    statement("\t", "EncryptionPassword", "Off1cer!pw") + "\n";
    }
    return text;
}

/// The capture with the drive list, or the spares, that names `from` naming `to` in its place.
std::string withDriveInPlace(const std::string& capture, const std::string& keyword, const std::string& from,
                             const std::string& to)
{
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(keyword + "= ") || line.find("<" + keyword + ">") != std::string::npos)
            line = Common::replaceAll(line, from, to);
        text += line + "\n";
    }
    return text;
}

/// A controller that encrypts new logical drives, with a remote key manager, and logical drives so.
std::string encryptingServer(const char* encryption = "{}", const char* logicalDrives = "[]")
{
    nlohmann::json controller = controllerWith();
    controller["encryption"] = nlohmann::json::parse(R"({"enabled": true, "mixedVolumes": true,
        "officerPassword": "Off1cer!pw", "standalone": false, "remoteKey": "RemoteKey-01"})");
    controller["encryption"].merge_patch(nlohmann::json::parse(encryption));
    controller["logicalDrives"] = nlohmann::json::parse(logicalDrives);
    return serverOf({controller});
}

/// The machine that `blank` becomes with these scripts, each of which must apply cleanly.
std::string builtWith(const std::string& blank, const std::vector<std::string>& scripts)
{
    CommandRunner tool(blank);
    for (const std::string& statements : scripts) {
        const Outcome built = tool.apply(statements);
        EXPECT_TRUE(built.isClean()) << built;
    }
    return tool.machineText();
}

/// examples/configured.json with this change to one of its drives: 2I:1:3 is a data drive of array B, 2I:1:5 its
/// spare.
std::string configuredWithDrive(int drive, const char* change)
{
    nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
    machine["controllers"][0]["drives"][drive].update(nlohmann::json::parse(change));
    return machine.dump();
}

std::size_t logicalDrivesOf(const CommandRunner& tool)
{
    const nlohmann::json controller = tool.machine()["controllers"][0];
    return controller.contains("logicalDrives") ? controller["logicalDrives"].size() : 0;
}

// A capture ends with an error only where it could not read, or where what it read is a state that no script builds.
// Where a script builds the state, but the capture's file builds it otherwise, or only with the change that its comment
// gives, it ends with 0 and one warning that says so: a blank twin builds what the warning says, and, with the comment
// followed, the state; -reset on the server itself refuses what it cannot build there before anything is sent.
TEST_F(Capture, AStateThatAScriptBuildsEndsWellWithAWarningOfWhatItsFileBuilds)
{
    const std::string configured = example("configured.json");
    const std::string blank = example("blank.json");
    const std::string reconfigure = "Action= Reconfigure\nMethod= Custom\nController= Slot 1\nArray= A\n";
    const std::string numberedOtherwise =
        "a blank controller numbers a logical drive otherwise, and this capture fails at it there";
    const std::string plaintext =
        "a logical drive is plaintext where its controller encrypts new ones, and this capture builds it encrypted";
    const std::string volatileKeys =
        "the data keys of a logical drive are volatile, and this capture makes them lasting";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string mirror = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1020 / ";
    nlohmann::json withSsds = controllerWith();
    for (const int ssd : {6, 7})
        withSsds["drives"][ssd].update({{"interface", "SATASSD"}, {"blocks", 468862128}});
    const std::string ssdBlank = serverOf({withSsds});

    using Advice = std::function<std::string(const std::string&)>;
    const struct {
        const char* name;
        std::string machine;
        std::string blank; ///< Its twin, without logical drives.
        Said said;
        std::string where;
        int twinError;             ///< Of the capture as it stands, applied to the blank twin.
        int resetError;            ///< Of -reset with it on the machine itself; 0 where it builds it there.
        Advice advice;             ///< What its comment says to change; null where that is not a change of the file.
        bool isAdviceForReset;     ///< The changed file is applied with -reset to the machine, not to the twin.
        std::size_t logicalDrives; ///< That the changed file builds.
    } cases[] = {
        {"a deletion of a logical drive before the last",
         builtWith(configured, {reconfigure + "LogicalDrive= 1\nSize= 0\n"}),
         blank,
         {2836, numberedOtherwise},
         "Logical Drive: 2",
         2836,
         2836,
         renumberedAsItsCommentsSay,
         false,
         2},
        {"a renumbered logical drive",
         builtWith(configured, {reconfigure + "LogicalDrive= 1\nRenumber= 5\n"}),
         blank,
         {2836, numberedOtherwise},
         "Logical Drive: 2",
         2836,
         2836,
         renumberedAsItsCommentsSay,
         false,
         3},
        {"the automatic configuration of a configured controller",
         builtWith(configured, {example("automatic.ini")}),
         blank,
         {2836, numberedOtherwise},
         "Logical Drive: 5",
         2836,
         2836,
         renumberedAsItsCommentsSay,
         false,
         6},
        {"a caching logical drive before the one that it caches",
         builtWith(ssdBlank,
                   {script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                        "Size= 100000 / CachingArray= B / Drive= 1I:1:7, 1I:1:8 / "
                                        "CachingLogicalDrive= 2 / CachedLogicalDrive= 1 / RAID= 0 / Size= 20400 / "
                                        "Array= C / Drive= 1I:1:4, 1I:1:5, 1I:1:6 / LogicalDrive= 3 / RAID= 5 / "
                                        "Size= 100000"),
                    script(kConfigure + "CachingArray= B / CachingLogicalDrive= 4 / CachedLogicalDrive= 3 / RAID= 0 / "
                                        "Size= 20400")}),
         ssdBlank,
         {2836, "a caching logical drive stands before the logical drive that it caches, and this capture fails at it "
                "there"},
         "Logical Drive: 4",
         2836,
         2836,
         withCachingArrayBMovedLast,
         false,
         4},
        {"a failed data drive",
         configuredWithDrive(4, R"({"failed": true})"),
         blank,
         {2829, "a data drive of an array is not OK, and this capture builds the array only where it is"},
         "Array: B",
         0,
         2829,
         [](const std::string& capture) { return withDriveInPlace(capture, "Drive", "2I:1:3", "2I:1:6"); },
         true,
         3},
        {"a failed spare",
         configuredWithDrive(6, R"({"failed": true})"),
         blank,
         {2833, "a spare of an array is not OK, and this capture gives it to the array only where it is"},
         "Array: B",
         0,
         2833,
         [](const std::string& capture) { return withDriveInPlace(capture, "OnlineSpare", "2I:1:5", "2I:1:6"); },
         true,
         3},
        {"a plaintext logical drive",
         builtWith(encryptingServer(), {script(kConfigure + login + mirror + "PlainText= Yes")}),
         encryptingServer(),
         {3060, plaintext},
         "Logical Drive: 1",
         0,
         0,
         [](const std::string& capture) {
             return withStatementUnderLogin(capture, "To build it plaintext", "PlainText", "Enable");
         },
         false,
         1},
        {"an encrypted logical drive where the encryption is off",
         encryptingServer(R"({"enabled": false})", R"([
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020, "encryption": {"encrypted": true}}])"),
         encryptingServer(R"({"enabled": false})"),
         {3059, "a logical drive is encrypted where its controller's encryption is off, and this capture builds it "
                "plaintext"},
         "Logical Drive: 1",
         0,
         0,
         nullptr,
         false,
         0},
        {"volatile keys",
         builtWith(encryptingServer(), {script(kConfigure + login + mirror + "EncryptionVolatileKeys= Yes")}),
         encryptingServer(),
         {3060, volatileKeys},
         "Logical Drive: 1",
         0,
         0,
         [](const std::string& capture) {
             return withStatementUnderLogin(capture, "To make them volatile", "EncryptionVolatileKeys", "Enable");
         },
         false,
         1},
        {"spares that need predictive spare activation",
         serverOf({controllerWith(R"({"logicalDrives": [
            {"number": 1, "raid": "0", "dataDrives": [0, 1], "spareDrives": [2], "sizeMiB": 1020}]})")}),
         serverOf({controllerWith()}),
         {2877, "an array has spares that a script gives it only with predictive spare activation, which its "
                "controller has off, and this capture fails at them"},
         "Array: A",
         2877,
         2877,
         [](const std::string& capture) {
             return Common::replaceAll(
                 Common::replaceAll(capture, "PredictiveSpareActivation= Disable", "PredictiveSpareActivation= Enable"),
                 "<PredictiveSpareActivation>Disable<", "<PredictiveSpareActivation>Enable<");
         },
         false,
         1},
    };
    for (const auto& row : cases) {
        for (const std::string fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + fileName);
            CommandRunner tool(row.machine);
            const std::string capture =
                captureOfAStateAsItStands(tool, row.blank, fileName, row.said, row.twinError, row.resetError);
            EXPECT_THAT(tool.read("error.ini"), HasSubstr(". Controller: SLOT 1, " + row.where + "\n"));
            EXPECT_THAT(tool.read("error.ini"), Not(HasSubstr("no script builds it again")));
            if (row.twinError == 0) {
                CommandRunner twin(row.blank);
                twin.write(fileName, capture);
                ASSERT_EQ(twin.run({"-i", fileName}).status, 0);
                EXPECT_EQ(logicalDrivesOf(twin), logicalDrivesOf(tool));
            }
            if (!row.advice)
                continue;
            CommandRunner changed(row.isAdviceForReset ? row.machine : row.blank);
            changed.write(fileName, row.advice(capture));
            const Outcome applied =
                changed.run(row.isAdviceForReset ? Arguments{"-i", fileName, "-reset"} : Arguments{"-i", fileName});
            EXPECT_EQ(applied.status, 0) << applied << row.advice(capture);
            EXPECT_THAT(applied.errorCodes(), IsEmpty()) << applied;
            EXPECT_EQ(logicalDrivesOf(changed), row.logicalDrives);
            // Where the change builds the state, its capture says the same of it; otherwise the state is gone.
            const Outcome again = changed.run({"-c", fileName});
            if (row.said.code == 3060) {
                EXPECT_THAT(again.errors, HasSubstr(row.said.why)) << again;
            } else {
                EXPECT_THAT(again.errors, Not(HasSubstr(row.said.why))) << again;
            }
        }
    }
}

TEST_F(Capture, AnApplyRunCreatesItsDebugFileButNeverEmptiesIt)
{
    const std::string script = "Action= Reconfigure\nMethod= Auto\nController= Slot 1\n";
    CommandRunner tool(kPlainServer);

    EXPECT_THAT(tool.apply(script).errorCodes(), ElementsAre(2818));
    EXPECT_TRUE(tool.exists("output.txt"));

    tool.write("output.txt", script);
    EXPECT_THAT(tool.run({"-i", "output.txt"}).errorCodes(), ElementsAre(2818));
    EXPECT_EQ(tool.read("output.txt"), script);
}

} // namespace
