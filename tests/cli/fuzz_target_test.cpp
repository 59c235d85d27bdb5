#include "tests/support/locations.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Testing;

// The ordinary build's fuzz target replays the files that it is given, as the fuzzing engine would run them.
TEST(ScriptReaderFuzzTarget, KeepsItsScratchFolderInTheTemporaryDirectoryAndRemovesItWhenItEnds)
{
    const TemporaryDirectory inputs;
    const TemporaryDirectory temporary;
    // The first byte chooses the form: even for the ini form, odd for XML.
    const std::string ini = inputs.write("ini", std::string(1, '\0') + "Action= Configure\nMethod= Custom\n");
    const std::string xml = inputs.write("xml", "\x01<Config/>");
    const auto replay = [&](const std::string& temporaryDirectory) {
        const std::string command = "TMPDIR=" + temporaryDirectory + " " + programPath("fuzz/fuzz_script_reader") +
                                    " " + ini + " " + xml + " >/dev/null 2>&1";
        return std::system(command.c_str());
    };

    // A temporary directory that is missing leaves the target nowhere to write its inputs.
    EXPECT_NE(replay(temporary.path("missing")), 0);

    ASSERT_EQ(replay(temporary.path()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}
