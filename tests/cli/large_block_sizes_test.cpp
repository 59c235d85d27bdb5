// Sizes on drives of 4 KiB blocks. The controller counts 512-byte sectors whatever the block size, so a script's
// sizes mean the same bytes as on drives of 512-byte blocks; only the host's block device counts the larger blocks.

#include "tests/cli/apply_fixture.h"

using namespace Testing;
using nlohmann::json;

namespace {

constexpr unsigned kBlockSize = 4096;
constexpr std::uint64_t kSectorsPerBlock = kBlockSize / 512;
constexpr std::uint64_t kDriveBytes = std::uint64_t{1} << 40;
constexpr std::uint64_t kReservedBytes = std::uint64_t{1} << 20;

// 1000 MiB are 2,048,000 sectors; whole cylinders of 255 heads and 32 sectors (8160 sectors) leave 250 of them.
constexpr std::uint64_t kCylinderSectors = 255 * 32;
constexpr std::uint64_t kThousandMiBSectors = 250 * kCylinderSectors;
constexpr std::uint64_t kThousandMiBBlocks = kThousandMiBSectors / kSectorsPerBlock;

/// Three drives of 1 TiB, with 1 MiB reserved, in blocks of `blockSize` bytes.
json controllerOf(unsigned blockSize)
{
    json controller = controllerWith("{}", 3);
    for (json& drive : controller["drives"]) {
        drive["blockSize"] = blockSize;
        drive["blocks"] = kDriveBytes / blockSize;
        drive["reservedBlocks"] = kReservedBytes / blockSize;
    }
    return controller;
}

const std::string kTwoVolumes = kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                             "Size= 1000 / LogicalDrive= 2 / RAID= 5 / Size= 9976";

/// The size, offset and blocks per drive of each logical drive, in 512-byte sectors.
std::vector<std::uint64_t> extentsInSectors(const CommandRunner& tool)
{
    const json machine = tool.machine();
    std::vector<std::uint64_t> sectors;
    for (const json& volume : machine["controllers"][0]["logicalDrives"]) {
        const std::uint64_t perBlock = volume.value("blockSize", 512U) / 512;
        for (const char* key : {"blocks", "offset", "blocksPerDrive"})
            sectors.push_back(volume.value(key, std::uint64_t{0}) * perBlock);
    }
    return sectors;
}

TEST(LargeBlockSizes, AMirrorOfAThousandMebibytesTakesThemAndLeavesTheRestFree)
{
    CommandRunner tool(serverOf({controllerOf(kBlockSize)}));
    const Outcome outcome =
        tool.apply(script(kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1000"));
    ASSERT_TRUE(outcome.isClean()) << outcome;

    const json volume = tool.machine()["controllers"][0]["logicalDrives"][0];
    EXPECT_EQ(volume["blockSize"], kBlockSize);
    EXPECT_EQ(volume["blocks"], kThousandMiBBlocks);
    EXPECT_EQ(volume["blocksPerDrive"], kThousandMiBBlocks);

    // 996 MiB and a bit: within one cylinder of what was asked. Free are 2 × (1 TiB − 1 MiB − 996.1 MiB), 2046.06 GiB.
    const std::string capture = tool.capture();
    EXPECT_TRUE(shows(capture, "; Array Free Space   2046 GBytes / LogicalDrive= 1 / RAID= 1 / Size= 996 / "
                               "; SizeBlocks= 2040000"));
}

/// The same bytes make the same configuration, whatever the block size.
TEST(LargeBlockSizes, ScriptsBuildWhatTheyBuildOnDrivesOfSmallBlocks)
{
    CommandRunner large(serverOf({controllerOf(kBlockSize)}));
    CommandRunner small(serverOf({controllerOf(512)}));
    ASSERT_TRUE(large.apply(script(kTwoVolumes)).isClean());
    ASSERT_TRUE(small.apply(script(kTwoVolumes)).isClean());

    const std::string capture = large.capture();
    EXPECT_TRUE(shows(capture, "LogicalDrive= 1 / Size= 996 / LogicalDrive= 2 / Size= 9972")) << capture;
    EXPECT_EQ(comparable(capture), comparable(small.capture()));
    EXPECT_EQ(comparable(large.capture("a.xml")), comparable(small.capture("a.xml")));

    EXPECT_EQ(extentsInSectors(large), extentsInSectors(small));
}

/// As on drives of small blocks, sizes of whole cylinders (multiples of 255 MiB with 32 sectors) survive the trip.
TEST(LargeBlockSizes, ACaptureAppliedToABlankTwinBuildsTheSameAgain)
{
    const std::string built = kConfigure + "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                           "Size= 1020 / LogicalDrive= 2 / RAID= 0 / Size= 10200";
    CommandRunner original(serverOf({controllerOf(kBlockSize)}));
    ASSERT_TRUE(original.apply(script(built)).isClean());
    const std::string capture = original.capture();
    ASSERT_TRUE(shows(capture, "LogicalDrive= 1 / Size= 1020 / LogicalDrive= 2 / Size= 10200"));

    CommandRunner twin(serverOf({controllerOf(kBlockSize)}));
    const Outcome outcome = twin.apply(capture);
    ASSERT_TRUE(outcome.isClean()) << outcome;
    EXPECT_EQ(comparable(twin.capture()), comparable(capture));
    EXPECT_EQ(extentsInSectors(twin), extentsInSectors(original));
}

/// The firmware keeps no volume of another block size than its drives', so one that the server leaves without a
/// block size has theirs: its sizes count their blocks, and it captures as one given it.
TEST(LargeBlockSizes, AVolumeWithoutABlockSizeHasThatOfItsDrives)
{
    // All that fits is the whole drive but its reserved MiB: 2^31 - 2048 sectors, and no cylinders are cut off it.
    constexpr std::uint64_t kWholeDriveSectors = (kDriveBytes - kReservedBytes) / 512;
    const struct {
        json size;
        std::string captured;
        std::uint64_t sectors;
    } cases[] = {
        {{{"sizeMiB", 1000}}, "Size= 996 / ; SizeBlocks= 2040000", kThousandMiBSectors},
        {json::object(), "Size= 1048575 / ; SizeBlocks= 2147481600", kWholeDriveSectors},
    };
    for (const auto& [size, captured, sectors] : cases) {
        SCOPED_TRACE(size.dump());
        json mirror = {{"number", 1}, {"raid", "1"}, {"dataDrives", {0, 1}}};
        mirror.update(size);
        json leftOut = controllerOf(kBlockSize);
        leftOut["logicalDrives"] = json::array({mirror});
        json given = leftOut;
        given["logicalDrives"][0]["blockSize"] = kBlockSize;

        CommandRunner withoutBlockSize(serverOf({leftOut}));
        const std::string capture = withoutBlockSize.capture();
        EXPECT_TRUE(shows(capture, "LogicalDrive= 1 / RAID= 1 / " + captured + " / StripSize= 256"));
        EXPECT_EQ(comparable(capture), comparable(CommandRunner(serverOf({given})).capture()));
        EXPECT_EQ(extentsInSectors(withoutBlockSize), (std::vector<std::uint64_t>{sectors, 0, sectors}));
    }
}

} // namespace
