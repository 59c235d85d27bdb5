#pragma once

// The server and the scripts that the tests of apply runs share. In these scripts " / " ends a line.

#include "common/text.h"
#include "tests/support/command_runner.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

namespace Testing {

inline const std::string kConfigure = "Action= Configure / Method= Custom / Controller= Slot 1 / ";
inline const std::string kAutomatic = "Action= Configure / Method= Auto / Controller= All / ";

inline const std::string kArrayA = "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / OnlineSpare= 1I:1:8 / "
                                   "LogicalDrive= 1 / RAID= 5 / Size= 400000 / StripSize= 256 / ";
inline const std::string kArrayB = "Array= B / Drive= 1I:1:4, 1I:1:5 / LogicalDrive= 2 / RAID= 1 / Size= 1000 / ";

/// A controller with SAS drives 1I:1:1 and up, of 512000 MiB each, changed by a JSON merge patch.
inline nlohmann::json controllerWith(const char* changes = "{}", int driveCount = 8)
{
    auto controller = nlohmann::json::parse(R"({"slot": 1, "maxStripBlocks": 512,
        "features": {"tripleMirror": false, "raid50": false, "raid60": false}})");
    for (int bay = 1; bay <= driveCount; ++bay)
        controller["drives"].push_back({{"port", "1I"}, {"box", 1}, {"bay", bay}, {"blocks", 1048578048}});
    controller.merge_patch(nlohmann::json::parse(changes));
    return controller;
}

inline std::string serverOf(const std::vector<nlohmann::json>& controllers)
{
    return nlohmann::json{{"controllers", controllers}}.dump();
}

inline std::string script(const std::string& lines)
{
    return Common::replaceAll(lines, " / ", "\n") + "\n";
}

/// "EFI PART", and at byte 32 the address of the other header, little-endian. Without trailing zeros, as a machine
/// file keeps sectors.
inline std::string gptHeader(std::uint64_t other)
{
    std::string header = "4546492050415254" + std::string(48, '0');
    for (; other != 0; other >>= 8) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        header += kDigits[(other >> 4) & 0xF];
        header += kDigits[other & 0xF];
    }
    return header;
}

/// What a host leaves on a partitioned volume of `lastBlock + 1` blocks of this size: a boot record in block 0, and
/// partition headers in block 1 and in the last block, the first naming `alternate` as the other one. Keyed by 512-byte
/// sector, as a machine file keeps them.
inline nlohmann::json partitionedContents(unsigned blockSize, std::uint64_t lastBlock, std::uint64_t alternate)
{
    const std::uint64_t sectorsPerBlock = blockSize / 512;
    return {{"0", std::string(1020, '0') + "55AA"},
            {std::to_string(sectorsPerBlock), gptHeader(alternate)},
            {std::to_string(lastBlock * sectorsPerBlock), gptHeader(1)}};
}

/// Whether the capture has these lines in this order, whatever stands between them.
inline testing::AssertionResult shows(const std::string& capture, const std::string& lines)
{
    const std::string wanted = script(lines);
    std::size_t position = 0;
    for (std::size_t begin = 0, end = 0; (end = wanted.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string line = wanted.substr(begin, end - begin);
        position = capture.find("\n" + line + "\n", position + 1);
        if (position == std::string::npos)
            return testing::AssertionFailure() << "\"" << line << "\" is not where it belongs in\n" << capture;
    }
    return testing::AssertionSuccess();
}

/// A capture without the lines that differ between two servers of one configuration: the date, and the identifiers
/// that a rebuilt logical drive does not keep.
inline std::string comparable(const std::string& capture)
{
    std::string text;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Date captured") == std::string::npos && line.find("VolumeUniqueID") == std::string::npos)
            text += line + "\n";
    }
    return text;
}

/// Arrays of two logical drives each: A a RAID 5 on the first three drives, B a RAID 1+0 on the next four. The eighth
/// drive is free. Their sizes are whole cylinders, so that a capture builds them again as they are.
inline std::string twoArraysOfTwoLogicalDrives()
{
    return serverOf({controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020},
        {"number": 2, "raid": "5", "dataDrives": [0, 1, 2], "sizeMiB": 1020},
        {"number": 3, "raid": "10", "dataDrives": [3, 4, 5, 6], "sizeMiB": 2040},
        {"number": 4, "raid": "10", "dataDrives": [3, 4, 5, 6], "sizeMiB": 2040}]})")});
}

/// A change of an array's drives writes the configuration of one logical drive after the other. This is the machine
/// that `statements` leave when the second of those writes fails: the logical drive written first stands on the new
/// drives, the others on the old ones. `server` takes the statements whole. A change that writes each logical drive
/// with another command names it, and which of its writes fails (counted from 0).
inline std::string cutShortBetweenLogicalDrives(const std::string& server, const std::string& statements,
                                                unsigned opcode = 0x54, std::size_t failing = 1)
{
    CommandRunner tool(server);
    const Outcome whole = tool.apply(statements);
    EXPECT_TRUE(whole.isClean()) << whole;
    std::vector<LoggedCommand> configurations = whole.writes();
    std::erase_if(configurations, [opcode](const LoggedCommand& command) { return command.opcode != opcode; });
    EXPECT_GT(configurations.size(), failing) << whole;
    if (configurations.size() <= failing)
        return server;

    tool.setMachine(server);
    const Outcome cutShort = tool.failingCommand(configurations[failing].number).apply(statements);
    EXPECT_NE(cutShort.status, 0) << cutShort;
    return tool.machineText();
}

/// Whether a capture read all there was: it ended with 0. Of what it builds otherwise, as logical drives that a blank
/// controller numbers otherwise, where a script added one to an array before a later one, or logical drives whose
/// encryption or volatile keys a controller does not give the logical drives that it makes, it warns.
inline bool readEverything(const Outcome& captured)
{
    return captured.status == 0;
}

/// The text of a capture into "capture.ini" that is to read everything, whether or not a blank controller would number
/// its logical drives otherwise.
inline std::string captureAsRead(CommandRunner& tool)
{
    tool.remove("capture.ini");
    const Outcome captured = tool.run({"-c", "capture.ini"});
    EXPECT_TRUE(readEverything(captured)) << captured;
    return tool.read("capture.ini");
}

/// The number of the first command of a run that writes with this opcode, or 0.
inline int firstWrite(const Outcome& outcome, unsigned opcode)
{
    for (const LoggedCommand& command : outcome.writes()) {
        if (command.opcode == opcode)
            return command.number;
    }
    return 0;
}

/// The errors of a run, without what they say of the changes that it made.
inline std::string withoutChangesMade(const std::string& errors)
{
    static const std::regex kChangesMade(R"(\.? Changes made by this run: [^\t\n]*|\. ?(?=\t|\n))");
    return std::regex_replace(errors, kChangesMade, "");
}

} // namespace Testing
