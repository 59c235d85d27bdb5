#include "tests/support/locations.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Testing;

// The ordinary build's fuzz target replays the files that it is given, as the fuzzing engine would run them.
TEST(ScriptReaderFuzzTarget, RemovesItsScratchFolderWhenItEnds)
{
    const TemporaryDirectory inputs;
    const TemporaryDirectory temporary;
    // The first byte chooses the form: even for the ini form, odd for XML.
    const std::string ini = inputs.write("ini", std::string(1, '\0') + "Action= Configure\nMethod= Custom\n");
    const std::string xml = inputs.write("xml", "\x01<Config/>");

    const std::string command = "TMPDIR=" + temporary.path() + " " + programPath("fuzz/fuzz_script_reader") + " " +
                                ini + " " + xml + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}
