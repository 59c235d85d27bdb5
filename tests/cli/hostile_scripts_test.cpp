// Scripts that no administrator writes: each ends in a numbered error, before anything is written to a device.

#include "tests/cli/apply_fixture.h"

#include <random>

using namespace Testing;

namespace {

constexpr int kInvalidCommand = 3001;
constexpr int kInvalidMethod = 2818;

std::string nested(int depth)
{
    std::string elements;
    for (int level = 0; level < depth; ++level)
        elements += "<Controller ID=\"ALL\">";
    for (int level = 0; level < depth; ++level)
        elements += "</Controller>";
    return "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Configure</Action>\n" + elements +
           "\n</Config.document>\n";
}

/// Every byte value, NUL and line ends among them, from a fixed seed.
std::string binary(std::size_t size)
{
    std::mt19937 generator(14);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& one : bytes)
        one = static_cast<char>(byte(generator));
    return bytes;
}

std::string hugeLine(std::string start)
{
    return "Action= Configure\nMethod= Custom\nController= Slot 1\n" + start + std::string(100 << 20, 'x') +
           "\nRebuildPriority= High\n";
}

TEST(HostileScripts, EndInANumberedErrorAndWriteNothing)
{
    struct Case {
        std::string fileName;
        std::string content;
        int firstError;
    };
    const Case cases[] = {
        {"deep.xml", nested(100'000), kInvalidCommand},
        {"long.ini", hugeLine("ChassisName= "), kInvalidCommand},
        {"long.xml", nested(1) + "<!-- " + std::string(100 << 20, '-'), kInvalidCommand},
        {"binary.ini", binary(1 << 20), kInvalidCommand},
        // No statement can be read from it, so the empty script is refused after the discovery.
        {"binary.xml", binary(1 << 20), kInvalidMethod},
    };
    for (const Case& hostile : cases) {
        SCOPED_TRACE(hostile.fileName);
        CommandRunner tool(serverOf({controllerWith()}));
        tool.write(hostile.fileName, hostile.content);

        const Outcome outcome = tool.run({"-i", hostile.fileName});

        ASSERT_FALSE(outcome.errorCodes().empty()) << outcome.errors.substr(0, 1000);
        EXPECT_EQ(outcome.errorCodes().front(), hostile.firstError) << outcome.errors.substr(0, 1000);
        EXPECT_EQ(outcome.status, statusOf(outcome.errorCodes().back()));
        EXPECT_TRUE(outcome.writes().empty());
    }
}

TEST(HostileScripts, AnXmlFileThatIsNoScriptSaysSoAfterItsMethod)
{
    CommandRunner tool(serverOf({controllerWith()}));
    tool.write("notes.xml", "Action= Configure\nMethod= Custom\n");

    const Outcome outcome = tool.run({"-i", "notes.xml"});

    EXPECT_EQ(outcome.errors, "ERROR: (2818) Invalid Method, Not valid for Action= Reconfigure. notes.xml is not an "
                              "XML script: its text cannot be read as XML from line 1 on\n");
    EXPECT_TRUE(outcome.writes().empty());
}

// What is wrong with a file that is no XML script is named where the reader can tell it, and nothing is written.
TEST(HostileScripts, AnXmlFileThatIsNoScriptSaysWhatIsWrongWithIt)
{
    const std::string mirror = example("mirror.xml");
    const auto without = [&](const std::string& part) {
        return std::string(mirror).erase(mirror.find(part), part.size());
    };
    const std::pair<std::string, std::string> cases[] = {
        {without("</Raid>"), "its Raid element of line 10 is never closed"},
        {without("</LogicalDrive>"), "its LogicalDrive element of line 9 is never closed"},
        {without("</Config.document>"), "its Config.document element of line 2 is never closed"},
        {std::string(mirror).insert(mirror.find('\n') + 1, "<!DOCTYPE Config.document SYSTEM \"vx.dtd\">\n"),
         "it holds a <!DOCTYPE declaration on line 2, which the reader does not read"},
        {"<foo>\n", "it does not begin with an XML declaration"},
        {std::string(mirror).replace(mirror.find("\"FIRST\""), 7, "'FIRST\""),
         "a quote in its tag <Controller of line 6 is never closed"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(why);
        CommandRunner tool(example("blank.json"));
        tool.write("script.xml", text);

        const Outcome outcome = tool.run({"-i", "script.xml"});

        EXPECT_EQ(outcome.errors, "ERROR: (2818) Invalid Method, Not valid for Action= Reconfigure. script.xml is not "
                                  "an XML script: " +
                                      why + "\n");
        EXPECT_TRUE(outcome.writes().empty());
    }
}

TEST(HostileScripts, ALineTooLongIsNamedAndTheStatementsAfterItAreStillRead)
{
    CommandRunner tool(serverOf({controllerWith()}));

    const Outcome outcome = tool.apply(hugeLine("; ") + "RebuildPriority= Urgent\n");

    EXPECT_EQ(outcome.errors, "ERROR: (3001) Invalid Command, line 4: longer than 65536 characters\n"
                              "ERROR: (2823) Invalid Rebuild Priority, line 6: \"REBUILDPRIORITY= URGENT\"\n");
    EXPECT_TRUE(outcome.commands.empty());
}

} // namespace
