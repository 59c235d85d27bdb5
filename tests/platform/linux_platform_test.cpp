#include "platform/linux_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class LinuxPlatformTest : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }

    LinuxPlatform platform;
    const std::string path = testing::TempDir() + "platform_test." + std::to_string(::getpid());
};

TEST_F(LinuxPlatformTest, WritingNeverCreatesAFileAndReportsAFullDevice)
{
    const std::uint8_t bytes[] = {'1'};
    EXPECT_EQ(platform.writeFile(path, bytes), ENOENT);
    EXPECT_FALSE(platform.pathExists(path));
    EXPECT_EQ(platform.writeFile("/dev/full", bytes), ENOSPC);
}

TEST_F(LinuxPlatformTest, ReadsWholeFilesWhateverSizeTheyClaim)
{
    const std::string content(10'000, 'x');
    std::ofstream(path) << content;
    EXPECT_EQ(platform.readFile(path).value, content);

    EXPECT_EQ(platform.linkStatus("/proc/self/status").value.size, 0U);
    EXPECT_TRUE(platform.readFile("/proc/self/status").value.starts_with("Name:"));
    EXPECT_EQ(platform.readFile("/").error, EISDIR);
}

TEST_F(LinuxPlatformTest, ADanglingLinkHasAStatusButDoesNotExist)
{
    std::filesystem::create_symlink("nowhere", path);
    EXPECT_EQ(platform.linkStatus(path).value.type, Platform::FileType::SymbolicLink);
    EXPECT_EQ(platform.readLink(path).value, "nowhere");
    EXPECT_FALSE(platform.pathExists(path));
    EXPECT_EQ(platform.realPath(path).error, ENOENT);
}

TEST_F(LinuxPlatformTest, DataGetsAFourByteAddressAndSurvivesARefusedRequest)
{
    std::uint32_t record[3] = {0xAAAAAAAA, 0, 0xBBBBBBBB};
    std::vector<std::uint8_t> data(100'000, 0x5A);

    EXPECT_EQ(platform.ioctlWithData(-1, FIONREAD, record, 4, data).error, EBADF);
    EXPECT_EQ(record[0], 0xAAAAAAAA);
    EXPECT_NE(record[1], 0U);
    EXPECT_EQ(record[2], 0xBBBBBBBB);
    EXPECT_EQ(data, std::vector<std::uint8_t>(100'000, 0x5A));
}

} // namespace
