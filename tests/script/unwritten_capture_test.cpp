// The empty file that a capture run makes for its capture, and takes away where the capture never goes in.

#include "common/streams/file_text.h"
#include "script/capture/unwritten_capture.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Testing::TemporaryDirectory;

// Only the file that the run made goes, and only while it is still empty and still under its name: another file put
// in its place meanwhile, as by another process, is not the run's to remove, even one that is empty too.
TEST(UnwrittenCapture, TakesAwayOnlyTheEmptyFileThatTheRunMadeUnderItsName)
{
    struct Case {
        const char* name;
        std::function<void(const TemporaryDirectory&)> meanwhile;
        const char* left; ///< What stays under the name; none where it goes.
        const char* file; ///< Where the name is then, as the directory may move.
    };
    const Case cases[] = {
        {"nothing happens", [](const TemporaryDirectory&) {}, nullptr, "d/a.ini"},
        {"it is written", [](const TemporaryDirectory& at) { std::ofstream(at.path("d/a.ini")) << "text"; }, "text",
         "d/a.ini"},
        {"another empty file takes its name",
         [](const TemporaryDirectory& at) {
             std::ofstream(at.path("d/other.ini")).flush();
             std::filesystem::rename(at.path("d/other.ini"), at.path("d/a.ini"));
         },
         "", "d/a.ini"},
        {"a link to it takes its name",
         [](const TemporaryDirectory& at) {
             std::filesystem::rename(at.path("d/a.ini"), at.path("d/b.ini"));
             std::filesystem::create_symlink("b.ini", at.path("d/a.ini"));
         },
         "", "d/a.ini"},
        {"its directory is renamed",
         [](const TemporaryDirectory& at) { std::filesystem::rename(at.path("d"), at.path("e")); }, nullptr, "e/a.ini"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const TemporaryDirectory directory;
        std::filesystem::create_directory(directory.path("d"));
        const Common::CreatedFile created = Common::createForReplacement(directory.path("d/a.ini"));
        ASSERT_GE(created.fd, 0);
        UnwrittenCapture::claim(created.directory, created.name, created.fd);
        ::close(created.fd);
        row.meanwhile(directory);
        UnwrittenCapture::removeIfUnwritten();
        const std::string file = directory.path(row.file);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(file)), row.left != nullptr);
        if (row.left != nullptr) {
            EXPECT_EQ(directory.read(row.file), row.left);
        }
    }
}

} // namespace
