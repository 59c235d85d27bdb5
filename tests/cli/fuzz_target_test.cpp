#include "fuzz/fuzz_server.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "os/ioctl/csmi_records.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/enclosure/sep.h"
#include "tests/support/library.h"
#include "tests/support/locations.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

using namespace Interface::Vocabulary;

/// The fuzz server, discovered as the discovery target discovers it: every operation enabled, the answers patched.
struct FuzzServerDiscovery : LibraryTest {
    void discover(const Fuzz::Patches& patches = {})
    {
        install(Fuzz::fuzzMachine());
        m_patches = patches;
        Fuzz::patchAnswers(server(), m_patches);
        EnableAllOperations();
        reenumerate();
    }

    /// As the patches number them, from 1: the commands that bring data in. The first command that `filter` picks out
    /// must be one of them.
    unsigned answerNumberOf(const Sim::CommandFilter& filter)
    {
        unsigned answers = 0;
        for (const Sim::CommandRecord& command : commands()) {
            answers += isAnswer(command);
            if (filter.matches(command)) {
                EXPECT_TRUE(isAnswer(command));
                return answers;
            }
        }
        ADD_FAILURE() << "no such command";
        return 0;
    }

    std::size_t answerCount() { return std::ranges::count_if(commands(), isAnswer); }

    std::vector<std::string> controllerSlots()
    {
        std::vector<std::string> slots;
        for (const auto& controller : all<Schema::ArrayController>())
            slots.push_back(controller->GetValueFor(ATTR_NAME_SLOT));
        return slots;
    }

    std::vector<std::string> driveSerials()
    {
        std::vector<std::string> serials;
        for (const auto& drive : all<Schema::NonKorvanePhysicalDrive>())
            serials.push_back(drive->GetValueFor(ATTR_NAME_SERIAL_NUMBER));
        return serials;
    }

    /// Only the walk of the SAS topology finds the enclosure processor behind the adapter's expander.
    std::size_t processorsBehindTheSasAdapter()
    {
        return Core::descendants<Schema::SEP>(device<Schema::HostBusAdapter>()).size();
    }

private:
    static bool isAnswer(const Sim::CommandRecord& command) { return command.direction == Sim::Direction::In; }

    Fuzz::Patches m_patches;
};

constexpr std::uint8_t kAdapterInformation = 1;
constexpr std::uint8_t kReportGeneral = 0x00;
constexpr std::size_t kOptionsOffset = 80; ///< In the data area of the adapter information.
constexpr std::size_t kPhyCountOffset = 9; ///< In the response frame of REPORT GENERAL.

} // namespace

TEST_F(FuzzServerDiscovery, FindsTheAacraidControllerAndTheDevicesBehindTheExpanderOfTheCsmiAdapter)
{
    discover();
    EXPECT_THAT(controllerSlots(), testing::ElementsAre("1", "2"));
    EXPECT_THAT(driveSerials(), testing::ElementsAre("SAS1", "SAS2", "NVME1", "ATA1"));
    EXPECT_EQ(processorsBehindTheSasAdapter(), 1U);

    // scripts/fuzz seeds a cut of each of the first 320 answers.
    EXPECT_LE(answerCount(), 320U);
}

TEST_F(FuzzServerDiscovery, APatchReachesTheAnswersOfTheAacraidAdapterAndOfTheExpanderBehindTheCsmiAdapter)
{
    discover();
    const unsigned adapterInformation =
        answerNumberOf({.protocol = Sim::Protocol::AacraidQuery, .opcode = kAdapterInformation});
    const unsigned reportGeneral = answerNumberOf(
        {.protocol = Sim::Protocol::Smp, .opcode = kReportGeneral, .where = [](const Sim::CommandRecord& command) {
             return command.ioctlRequest == Core::SysMod::Csmi::kSmpPassthrough;
         }});

    // Without the flag of its supplementary information, the aacraid adapter is no controller.
    discover({{adapterInformation, {.offset = kOptionsOffset, .bytes = {0, 0, 0, 0}}}});
    EXPECT_THAT(controllerSlots(), testing::ElementsAre("1"));
    EXPECT_EQ(processorsBehindTheSasAdapter(), 1U);

    // An expander without phys leads to nothing.
    discover({{reportGeneral, {.offset = kPhyCountOffset, .bytes = {0}}}});
    EXPECT_THAT(controllerSlots(), testing::ElementsAre("1", "2"));
    EXPECT_EQ(processorsBehindTheSasAdapter(), 0U);
}
