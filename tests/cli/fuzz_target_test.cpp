#include "common/text.h"
#include "core/operation_registry.h"
#include "core/process_state.h"
#include "fuzz/fuzz_server.h"
#include "fuzz/stale_answers.h"
#include "interface/vocabulary.h"
#include "operations/discovery/library_settings.h"
#include "operations/registry/library_start_up.h"
#include "os/cache/command_cache.h"
#include "os/catalogue/controller_mask.h"
#include "os/ioctl/csmi_records.h"
#include "os/ioctl/linux_records.h"
#include "os/iterators.h"
#include "os/senders.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "sim/file/machine_json.h"
#include "tests/support/library.h"
#include "tests/support/locations.h"
#include "tests/support/simulated_server.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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

using Core::SysMod::DeviceDescriptor;
using Input = std::vector<std::uint8_t>;

// A patch of the next answer: skip 0, the place (little-endian), the length, then the payload.
constexpr std::uint8_t kStatus = 0x00;
constexpr std::uint8_t kSense = 0x01;
constexpr std::uint8_t kSenseLength = 0x02;
constexpr std::uint8_t kTransferred = 0x03;
constexpr std::uint8_t kReturnCode = 0x04;
constexpr std::uint8_t kNothing = 0x05;
constexpr auto kOutcomeParts = static_cast<std::uint8_t>(Fuzz::kLastPart);

/// Of the sense that the simulated firmware gives a fault.
constexpr unsigned kFixedSenseLength = 18;

Input outcomePatch(std::uint8_t part, Input payload)
{
    Input patch{0, part, 0xFF, static_cast<std::uint8_t>(payload.size())};
    patch.insert(patch.end(), payload.begin(), payload.end());
    return patch;
}

Input operator+(Input first, const Input& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// A SAS drive behind a CSMI adapter, and a SATA disk on a plain adapter, which the block layer and SG_IO serve.
class PatchedAnswers : public SimulatedServerTest {
public:
    PatchedAnswers()
    {
        install(R"({"adapters": [
            {"slot": 5, "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "interface": "SASSSD"}]},
            {"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 6000, "interface": "SATA"}]}]})");
        const Core::SysMod::StorageAdapters adapters = StorageAdapterIterator();
        sasDrive =
            PhysicalDeviceIterator(adapters.csmiHbas.at(0)).ofType(Core::SysMod::DeviceType::kPhysicalDrive).at(0);
        ataDrive = BlockDeviceList(adapters.otherHbas.at(0)).at(0);
        diskNode = Core::SysMod::splitDescriptor(ataDrive).nodePath;
    }

    /// From now on, counted from the next answer.
    void patchAnswers(const Input& input)
    {
        clearFaults();
        m_patches = Fuzz::patchesFrom(input);
        Fuzz::patchAnswers(server(), m_patches);
    }

    /// What SG_IO reports of an INQUIRY for 36 bytes, with room for 32 bytes of sense.
    sg_io_hdr inquire()
    {
        std::uint8_t inquiry[] = {0x12, 0, 0, 0, 36, 0};
        sense.fill(0xEE);
        sg_io_hdr header{.interface_id = Core::SysMod::kSgVersion3Id,
                         .dxfer_direction = SG_DXFER_FROM_DEV,
                         .cmd_len = sizeof inquiry,
                         .mx_sb_len = static_cast<unsigned char>(sense.size()),
                         .dxfer_len = static_cast<unsigned>(data.size()),
                         .dxferp = data.data(),
                         .cmdp = inquiry,
                         .sbp = sense.data()};
        EXPECT_TRUE(ioctl(SG_IO, &header));
        return header;
    }

    Platform::Result<int> ioctl(std::uint32_t request, void* record)
    {
        Platform& platform = server();
        const int fd = platform.openNode(diskNode, Platform::NodeAccess::ReadWrite).value;
        const Platform::Result<int> result = platform.ioctl(fd, request, record);
        platform.closeNode(fd);
        return result;
    }

    DeviceDescriptor sasDrive;
    DeviceDescriptor ataDrive;
    std::string diskNode;
    std::array<std::uint8_t, 36> data{};
    std::array<std::uint8_t, 32> sense{};

private:
    Fuzz::Patches m_patches;
};

} // namespace

// The patches of the device-answer targets reach every part of an answer that a driver reports to the tool: what it
// reports is what the tool must survive.
TEST_F(PatchedAnswers, ReachHowAnSgIoCommandEnded)
{
    const struct {
        const char* name;
        Input input;
        std::uint8_t status;
        unsigned senseLength;
        int residue;
    } kCases[] = {
        {"none", {}, 0, 0, 0},
        {"a cut of the data", {0, 4, 0, 0}, 0, 0, 32},
        {"the status, failing it", outcomePatch(kStatus, {0x08}), 0x08, 0, 0},
        {"the sense, its length with it", outcomePatch(kSense, {0x70, 0, 0x0B}), 0, 3, 0},
        {"a sense length beyond its room", outcomePatch(kSenseLength, {200}), 0, 200, 0},
        {"a count beyond the transfer", outcomePatch(kTransferred, {0x00, 0x01}), 0, 0, 36 - 256},
        // The low byte of the place chooses the part modulo their number.
        {"the status, by a place that wraps", Input{0, kOutcomeParts, 0xFF, 1, 0x02}, 0x02, 0, 0},
        // A failure without data delivers none of the answer, and with CHECK CONDITION the sense of a fault.
        {"nothing, failing it", outcomePatch(kNothing, {}), 0x02, kFixedSenseLength, 36},
        {"nothing, with another status", outcomePatch(kNothing, {0x08}), 0x08, 0, 36},
        {"nothing, then a sense", outcomePatch(kNothing, {}) + outcomePatch(kSense, {0x70, 0, 0x0B}), 0x02, 3, 36},
        // What an earlier patch of the answer said of how it ended goes with it.
        {"a sense, then nothing", outcomePatch(kSense, {0x70, 0, 0x0B}) + outcomePatch(kNothing, {}), 0x02,
         kFixedSenseLength, 36},
        {"a count, then nothing", outcomePatch(kTransferred, {5}) + outcomePatch(kNothing, {}), 0x02, kFixedSenseLength,
         36},
    };
    for (const auto& [name, input, status, senseLength, residue] : kCases) {
        SCOPED_TRACE(name);
        patchAnswers(input);
        data.fill(0xAB);
        const sg_io_hdr header = inquire();
        EXPECT_EQ(header.status, status);
        EXPECT_EQ(header.sb_len_wr, senseLength);
        EXPECT_EQ(header.resid, residue);
        const bool keptBuffer = std::ranges::all_of(data, [](std::uint8_t byte) { return byte == 0xAB; });
        EXPECT_EQ(keptBuffer, residue == 36) << "only an answer that delivers nothing leaves the buffer as it was";
    }
    patchAnswers(outcomePatch(kSense, {0x70, 0, 0x0B}));
    static_cast<void>(inquire()); // Only the sense counts here.
    EXPECT_EQ(sense[2], 0x0B);
    EXPECT_EQ(sense[3], 0xEE) << "sense is delivered only as long as the patch";
}

TEST_F(PatchedAnswers, AStaleFailureLeavesTheMarkerInTheWholeBufferAndReportsItMoved)
{
    const std::string marker = "JQXZKJQXZKJQXZKJQXZKJQXZKJQXZKJQXZKJ";
    const std::string kept(36, 'a');
    const struct {
        const char* name;
        Input input;
        Fuzz::StaleFill fill;
        std::string buffer;
        std::uint8_t status;
        int residue;
        std::vector<unsigned> staleAnswers;
    } kCases[] = {
        {"stale", outcomePatch(kNothing, {0, 1}), Fuzz::StaleFill::Marker, marker, 0x02, 0, {1}},
        {"stale, kept", outcomePatch(kNothing, {0, 1}), Fuzz::StaleFill::Kept, kept, 0x02, 0, {1}},
        {"not stale", outcomePatch(kNothing, {0, 0}), Fuzz::StaleFill::Marker, kept, 0x02, 36, {}},
        // A patch after it may make a success of the failure, so the answer does not count as stale, and its
        // failure leaves no stale bytes to be taken as an answer.
        {"stale, then a sense",
         outcomePatch(kNothing, {0, 1}) + outcomePatch(kSense, {0x70, 0, 0x01}),
         Fuzz::StaleFill::Marker,
         kept,
         0x02,
         36,
         {}},
        {"stale, then GOOD",
         outcomePatch(kNothing, {0, 1}) + outcomePatch(kStatus, {0}),
         Fuzz::StaleFill::Marker,
         kept,
         0x00,
         36,
         {}},
    };
    for (const auto& [name, input, fill, buffer, status, residue, staleAnswers] : kCases) {
        SCOPED_TRACE(name);
        clearFaults();
        const Fuzz::Patches patches = Fuzz::patchesFrom(input);
        const auto stale = Fuzz::patchAnswers(server(), patches, fill);
        data.fill('a');
        const sg_io_hdr header = inquire();
        EXPECT_EQ(header.status, status);
        EXPECT_EQ(header.resid, residue);
        EXPECT_EQ(std::string(data.begin(), data.end()), buffer);
        EXPECT_EQ(*stale, staleAnswers);
        clearFaults();
    }
}

// The clean answer of an ATA pass-through that asks for the registers is CHECK CONDITION with sense that holds them.
TEST_F(PatchedAnswers, AFailureWithoutDataFailsAnAtaPassThroughThatAsksForTheRegisters)
{
    std::array<std::uint8_t, 512> identity{};
    std::array<std::uint8_t, 32> ataSense{};
    const auto identify = [&] {
        Core::SysMod::ATARequest request{.currentRegisters = {.command = 0xEC}, .buffer = identity, .sense = ataSense};
        return Core::SysMod::sendATACommand(ataDrive, request);
    };
    patchAnswers({});
    ASSERT_TRUE(identify());
    patchAnswers(outcomePatch(kNothing, {}));
    EXPECT_FALSE(identify());
    patchAnswers(outcomePatch(kNothing, {0, 1}));
    EXPECT_FALSE(identify());
}

TEST_F(PatchedAnswers, ReachHowACsmiPassThroughEnded)
{
    const auto inquire = [&](std::array<std::uint8_t, 36>& buffer) {
        const std::uint8_t inquiry[] = {0x12, 0, 0, 0, 36, 0};
        sense.fill(0xEE);
        Core::SysMod::SCSIRequest request{.cdb = inquiry, .buffer = buffer, .sense = sense};
        const bool sent = Core::SysMod::sendSCSICommand(sasDrive, request);
        return std::pair{sent, request.buffer.size()};
    };
    std::array<std::uint8_t, 36> buffer{};

    patchAnswers(outcomePatch(kReturnCode, {1}));
    EXPECT_FALSE(inquire(buffer).first) << "a return code that is not 0 fails the request";

    patchAnswers(outcomePatch(kTransferred, {5}));
    EXPECT_EQ(inquire(buffer), std::pair(true, std::size_t{5}));

    // Two patches of one answer: sense, and a length that delivers only two bytes of it.
    patchAnswers(outcomePatch(kSense, {0x70, 0, 0x05, 0}) + outcomePatch(kSenseLength, {2}));
    EXPECT_TRUE(inquire(buffer).first);
    EXPECT_EQ(sense[1], 0x00);
    EXPECT_EQ(sense[2], 0xEE);
}

TEST_F(PatchedAnswers, ReachTheAnswersOfTheBlockLayer)
{
    patchAnswers({0, 0, 0, 1, 17});
    hd_geometry geometry{};
    ASSERT_TRUE(ioctl(HDIO_GETGEO, &geometry));
    EXPECT_EQ(geometry.heads, 17);

    // The serial number is words 10 to 19.
    patchAnswers({0, 20, 0, 4, 'F', 'U', 'Z', 'Z'});
    std::array<char, 512> identity{};
    ASSERT_TRUE(ioctl(HDIO_GET_IDENTITY, identity.data()));
    EXPECT_EQ(std::string_view(identity.data() + 20, 4), "FUZZ");

    patchAnswers(outcomePatch(kStatus, {0x02}));
    EXPECT_EQ(ioctl(HDIO_GETGEO, &geometry).error, EIO) << "a query that fails fails its ioctl";
}

namespace {

using namespace Interface::Vocabulary;

/// The fuzz server, discovered as the discovery target discovers it: every operation enabled, the answers patched.
struct FuzzServerDiscovery : LibraryTest {
    void discover(const Fuzz::Patches& patches = {}, std::uint8_t settings = 0)
    {
        install(Fuzz::fuzzMachine());
        m_patches = patches;
        Fuzz::patchAnswers(server(), m_patches);
        EnableAllOperations();
        Fuzz::DiscoverySettings(settings).apply();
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
    discover({{adapterInformation, {{.offset = kOptionsOffset, .bytes = {0, 0, 0, 0}}}}});
    EXPECT_THAT(controllerSlots(), testing::ElementsAre("1"));
    EXPECT_EQ(processorsBehindTheSasAdapter(), 1U);

    // An expander without phys leads to nothing.
    discover({{reportGeneral, {{.offset = kPhyCountOffset, .bytes = {0}}}}});
    EXPECT_THAT(controllerSlots(), testing::ElementsAre("1", "2"));
    EXPECT_EQ(processorsBehindTheSasAdapter(), 0U);
}

namespace {

/// The classes of the devices of the tree under `device`, and which of their reads some device of each class offers.
struct OfferedReads {
    std::set<std::pair<std::string, std::string>> declared;
    std::set<std::pair<std::string, std::string>> offered;

    void collect(Core::Device& device)
    {
        const std::string type = device.GetValueFor(ATTR_NAME_TYPE);
        if (const Core::OperationRegistry* operations = FindDeviceTypeName(type)) {
            for (const Core::OperationPtr& operation : operations->Prototypes()) {
                if (operation->kind() == Core::OperationKind::Read)
                    declared.emplace(type, operation->name());
            }
        }
        for (const Core::OperationPtr& operation : device.Operations()) {
            if (operation->kind() == Core::OperationKind::Read)
                offered.emplace(type, operation->name());
        }
        for (const Core::DevicePtr& child : device.Children())
            collect(*child);
    }
};

constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kVersionBuffer = 0xD0;
constexpr std::uint8_t kReceiveDiagnosticResults = 0x1C;
constexpr std::uint8_t kConfigurationPage = 0x01;
constexpr std::uint8_t kElementDescriptorPage = 0x07;

} // namespace

// A read that no device offers is never fuzzed. Only the boot status reads no device: it asks the system ROM.
TEST_F(FuzzServerDiscovery, OffersEveryReadOfTheClassesOfItsDevices)
{
    discover();
    OfferedReads reads;
    reads.collect(root());

    std::vector<std::pair<std::string, std::string>> missing;
    std::ranges::set_difference(reads.declared, reads.offered, std::back_inserter(missing));
    EXPECT_THAT(missing, testing::ElementsAre(std::pair<std::string, std::string>(
                             ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS)));
}

// The product of an enclosure's processor chooses which reads of its versions run, or none.
TEST_F(FuzzServerDiscovery, ReadsTheVersionsOfEachFamilyOfEnclosureAndTheChipOfAnExpanderCard)
{
    discover();
    const auto processorNumber = [&](std::string_view product) {
        for (const auto& processor : all<Schema::SEP>()) {
            if (Trim(processor->GetValueFor(ATTR_NAME_PRODUCT_ID)) == product)
                return unsigned{processor->GetDeviceNumber()};
        }
        ADD_FAILURE() << "no processor " << product;
        return unsigned{};
    };
    const auto sentTo = [&](std::string_view product, std::uint8_t opcode, std::uint8_t page) {
        const Sim::CommandFilter filter{.protocol = Sim::Protocol::Scsi,
                                        .opcode = opcode,
                                        .unit = processorNumber(product),
                                        .where = [page](const Sim::CommandRecord& command) {
                                            return command.target == Sim::kSep && command.cdb.at(2) == page;
                                        }};
        return commands(filter).size();
    };

    clearCommands();
    for (const auto& enclosure : all<Schema::StorageEnclosure>())
        EXPECT_THAT(perform(*enclosure, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO), Succeeds());
    EXPECT_EQ(sentTo("ORX70", kReadBuffer, kVersionBuffer), 1U);
    EXPECT_EQ(sentTo("RELVANO_EXTERNAL", kReceiveDiagnosticResults, kConfigurationPage), 1U);
    EXPECT_EQ(sentTo("RELVANO_EXTERNAL", kReceiveDiagnosticResults, kElementDescriptorPage), 1U);

    auto& expanderCard = deviceWith<Schema::SEP>({{ATTR_NAME_PRODUCT_ID, "VX EXPANDER 6G  "}});
    EXPECT_THAT(perform(expanderCard, OPERATION_READ_SEP_INFO), Succeeds());
    EXPECT_EQ(expanderCard.GetValueFor(ATTR_NAME_ASIC_REVISION), "Rev C");
}

namespace {

/// The answers that scripts/fuzz seeds the discovery target with: `transports` and each ending's under `seeded`.
std::map<std::string, std::vector<std::size_t>> discoverySeeds()
{
    const std::string script = readFile(sourcePath("scripts/fuzz"));
    const auto numbersIn = [](const std::string& text) {
        std::vector<std::size_t> numbers;
        const std::regex number("[0-9]+");
        for (auto found = std::sregex_iterator(text.begin(), text.end(), number); found != std::sregex_iterator();
             ++found)
            numbers.push_back(std::stoul(found->str()));
        return numbers;
    };
    std::map<std::string, std::vector<std::size_t>> seeds;
    std::smatch transports;
    if (std::regex_search(script, transports, std::regex("\\n *transports='([0-9 ]*)'")))
        seeds["transports"] = numbersIn(transports[1]);
    std::smatch block;
    if (!std::regex_search(script, block, std::regex("declare -A seeded=\\(([^)]*)\\)")))
        return seeds;
    const std::string entries = block[1];
    // Quoted, or a single word.
    const std::regex entry(R"(\[([a-z]+)\]=(['"][^'"]*['"]|\S+))");
    for (auto found = std::sregex_iterator(entries.begin(), entries.end(), entry); found != std::sregex_iterator();
         ++found) {
        std::vector<std::size_t>& numbers = seeds[(*found)[1]];
        numbers = numbersIn((*found)[2]);
        if ((*found)[2].str().find("$transports") != std::string::npos)
            numbers.insert(numbers.end(), seeds["transports"].begin(), seeds["transports"].end());
    }
    return seeds;
}

} // namespace

// scripts/fuzz chose its seeds from those of each of the first 380 answers, hopping over 255 at a time with a patch
// that sets the status of the answer it lands on to GOOD. It ends the first answer of each transport (a protocol of a
// controller or adapter, by the request that carries it) in each form of sense, and the ATA pass-throughs with the
// descriptor-format sense, by their numbers, which must still be theirs; every answer that it seeds is one of the
// discovery. A discovery of the fuzz server changes nothing, so that no input starts from another.
TEST_F(FuzzServerDiscovery, TakesNoMoreAnswersThanAreSeededAndTheSeedsHopOnlyOverGoodOnesAndWritesNothing)
{
    const std::map<std::string, std::vector<std::size_t>> seeds = discoverySeeds();
    ASSERT_THAT(seeds, testing::SizeIs(7)) << "the transports and the answers of each of the six endings seeded";
    discover();
    std::vector<Sim::Verdict> answers;
    std::vector<std::size_t> ataPassThroughs;
    std::set<std::tuple<Sim::Protocol, unsigned, std::uint32_t>> transports;
    std::vector<std::size_t> firstOfATransport;
    for (const Sim::CommandRecord& command : commands()) {
        if (command.direction != Sim::Direction::In)
            continue;
        answers.push_back(command.verdict);
        if (command.protocol == Sim::Protocol::Ata)
            ataPassThroughs.push_back(answers.size());
        if (transports.emplace(command.protocol, command.slot, command.ioctlRequest).second)
            firstOfATransport.push_back(answers.size());
    }
    EXPECT_LE(answers.size(), 380U);
    EXPECT_EQ(ataPassThroughs, seeds.at("ata"));
    EXPECT_EQ(firstOfATransport, seeds.at("transports"));
    for (const auto& [ending, seeded] : seeds)
        EXPECT_THAT(seeded, testing::Each(testing::AllOf(testing::Ge(1U), testing::Le(answers.size())))) << ending;
    for (std::size_t hop = 256; hop <= answers.size(); hop += 255)
        EXPECT_EQ(answers[hop - 1], Sim::Verdict::Ok) << "answer " << hop;
    EXPECT_THAT(commands(anyWrite()), testing::IsEmpty());
}

namespace {

/// What the bits of the controllers that only the reads meet turn on, as a read of them shows it: flags that are true,
/// and attributes that have a value.
constexpr const char* kGatedFlags[] = {
    ATTR_NAME_TORBELIN_INSTALLED,
    ATTR_NAME_MERRADO_CACHE_INSTALLED,
    ATTR_NAME_MERRADO_BASE_SUPPORT,
    ATTR_NAME_CONTROLLER_ZMR_MODE,
    ATTR_NAME_ALTERNATE_ORX_SURFACE_DELAY_ALGORITHM,
};

constexpr std::pair<const char*, const char*> kGatedValues[] = {
    {ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED},
    {ATTR_NAME_CACHE_STATE, ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_MERRADO_CACHE},
    {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE},
    {ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR},
    {ATTR_NAME_ENCRYPTION_REASON_RTF, ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE},
};

} // namespace

// The device target reads a machine with a controller of each family, model, feature and mode that decides how a read
// runs. Discovered and read whole, it shows each of them and, like the discovery target's, is left as it was.
TEST_F(FuzzServerDiscovery, TheMachineOfTheReadsShowsWhatDecidesEachReadAndChangesNothing)
{
    install(Fuzz::fuzzReadsMachine());
    EnableAllOperations();
    reenumerate();
    std::set<std::string> families;
    std::set<std::string> shown;
    std::set<std::string> gated;
    for (const auto& controller : all<Schema::ArrayController>()) {
        for (const Core::OperationPtr& operation : controller->Operations()) {
            if (operation->kind() == Core::OperationKind::Read) {
                EXPECT_THAT(perform(*controller, operation->name()), Succeeds()) << operation->name();
            }
        }
        families.insert(controller->GetValueFor(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY));
        if (controller->IsAttributeTrue(ATTR_NAME_MULTI_PATH_SUPPORTED))
            shown.insert(ATTR_NAME_MULTI_PATH_SUPPORTED);
        if (controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED))
            shown.insert(ATTR_NAME_ENCRYPTION_ENABLED);
        if (controller->HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
            shown.insert(ATTR_VALUE_CONTROLLER_MODE_HBA);
        for (const char* flag : kGatedFlags) {
            if (controller->IsAttributeTrue(flag))
                gated.insert(flag);
        }
        for (const auto& [name, value] : kGatedValues) {
            if (controller->HasAttributeValue(name, value))
                gated.insert(value);
        }
    }
    EXPECT_THAT(
        families,
        testing::IsSupersetOf(
            {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELWICK, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO,
             ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK,
             ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL}));
    EXPECT_THAT(shown, testing::UnorderedElementsAre(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_NAME_ENCRYPTION_ENABLED,
                                                     ATTR_VALUE_CONTROLLER_MODE_HBA));
    std::set<std::string> everyGate(std::begin(kGatedFlags), std::end(kGatedFlags));
    for (const auto& [name, value] : kGatedValues)
        everyGate.insert(value);
    EXPECT_EQ(gated, everyGate);
    EXPECT_THAT(commands(anyWrite()), testing::IsEmpty());
}

// The models that a read knows by name show what their names decide: the one that must not be configured until it
// encrypts, and the one that tells where on its system board a drive sits. On the second, an encrypted logical drive on
// the I/O bypass path, which that controller cannot encrypt, warns of it, and its SATA disk without the vendor's
// workload log is asked for its device statistics (log 4) instead.
TEST_F(FuzzServerDiscovery, TheMachineOfTheReadsHasTheModelsThatAReadKnowsByName)
{
    constexpr std::uint8_t kReadLogExt = 0x2F;
    constexpr std::uint8_t kDeviceStatistics = 0x04;
    constexpr std::size_t kLogAddressByte = 8; // Of the ATA pass-through's CDB.
    install(Fuzz::fuzzReadsMachine());
    EnableAllOperations();
    reenumerate();
    const auto controllerNamed = [&](const char* name) -> Schema::ArrayController& {
        return deviceWith<Schema::ArrayController>({{ATTR_NAME_CONTROLLER_NAME, name}});
    };

    Schema::ArrayController& locked = controllerNamed(ATTR_VALUE_CONTROLLER_NAME_BEXOLA);
    EXPECT_THAT(perform(locked, OPERATION_READ_ARRAY_CONTROLLER_INFO), Succeeds());
    EXPECT_THAT(locked, Has(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE));

    Schema::ArrayController& onBoard = controllerNamed(ATTR_VALUE_CONTROLLER_NAME_SIBBLET);
    const auto drives = Core::descendants<Schema::PhysicalDrive>(onBoard);
    std::vector<std::string> hints;
    for (const auto& drive : drives) {
        EXPECT_THAT(perform(*drive, OPERATION_READ_PHYSICAL_DRIVE_INFO), Succeeds());
        hints.push_back(drive->GetValueFor(ATTR_NAME_LOCATION_HINT));
    }
    EXPECT_THAT(hints, testing::ElementsAre(ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY,
                                            ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY));

    const auto volumes = Core::descendants<Schema::LogicalDrive>(onBoard);
    ASSERT_THAT(volumes, testing::SizeIs(1));
    EXPECT_THAT(perform(*volumes.front(), OPERATION_READ_LOGICAL_DRIVE_INFO), Succeeds());
    EXPECT_THAT(*volumes.front(),
                Has(ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_WARNING, ATTR_VALUE_ENCRYPTION_SPRAVEN_MIXING_WARNING_TRUE));

    clearCommands();
    ASSERT_FALSE(drives.empty());
    EXPECT_THAT(perform(*drives.front(), OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO), Succeeds());
    const auto asksStatistics = [&](const Sim::CommandRecord& command) {
        return command.cdb.at(kLogAddressByte) == kDeviceStatistics;
    };
    EXPECT_THAT(commands({.protocol = Sim::Protocol::Ata, .opcode = kReadLogExt, .where = asksStatistics}),
                testing::SizeIs(1));
}

// Sending nothing that the simulated firmware counts as a write is not enough: the whole state of every simulated
// device, as a machine file holds it, is the same after a clean discovery of either machine of the targets, and of the
// discovery target's under each of its settings. The host names its disks when it is first looked at, as a system
// does when it starts, before any discovery.
TEST_F(FuzzServerDiscovery, ACleanDiscoveryLeavesTheWholeStateOfEveryDeviceAsItWas)
{
    const auto discoveredWith = [&](Sim::Machine discovered, std::uint8_t settings) {
        SCOPED_TRACE(testing::Message() << "settings " << unsigned{settings});
        install(std::move(discovered));
        static_cast<void>(server().pathExists("/dev"));
        const std::string before = Sim::formatMachine(machine());
        EnableAllOperations();
        Fuzz::DiscoverySettings(settings).apply();
        reenumerate();
        EXPECT_EQ(Sim::formatMachine(machine()), before);
    };
    discoveredWith(Fuzz::fuzzReadsMachine(), 0);
    for (unsigned bit = 0; bit < 8; ++bit)
        discoveredWith(Fuzz::fuzzMachine(), static_cast<std::uint8_t>(1U << bit));
    using Settings = Fuzz::DiscoverySettings;
    const std::initializer_list<std::uint8_t> combined = {
        0, Settings::kNoModel, Settings::kGenericControllers | Settings::kOnlyTheNamedModel,
        Settings::kGenericControllers | Settings::kAllButTheNamedModel, 0xFF};
    for (const std::uint8_t settings : combined)
        discoveredWith(Fuzz::fuzzMachine(), settings);
}

// The first byte of an input of the discovery target chooses the library's settings under which it discovers. The
// controllers of the fuzz server but the last are of one model, which the mask names; the last is of none that the
// catalogue knows. A controller that the mask does not allow, or that is of no model while generic controllers are
// not supported, is a plain host bus adapter, beside the three adapters. The command cache serves some reads, which
// then do not reach the firmware.
TEST_F(FuzzServerDiscovery, EachSettingOfTheDiscoveryTargetDecidesWhatItFinds)
{
    using Settings = Fuzz::DiscoverySettings;
    const std::string named = ATTR_VALUE_CONTROLLER_NAME_Q603;
    const std::string generic = ATTR_VALUE_CONTROLLER_NAME_GENERIC;
    const struct {
        std::uint8_t settings;
        std::vector<std::string> controllers;
        std::size_t plainAdapters;
    } kCases[] = {
        {0, {named, named}, 4},
        {Settings::kCommandCache, {named, named}, 4},
        {Settings::kOnlyTheNamedModel, {named, named}, 4},
        {Settings::kAllButTheNamedModel, {}, 6},
        {Settings::kNoModel, {}, 6},
        {Settings::kGenericControllers, {named, named, generic}, 3},
        {Settings::kGenericControllers | Settings::kOnlyTheNamedModel, {named, named}, 4},
        {Settings::kGenericControllers | Settings::kAllButTheNamedModel, {generic}, 5},
    };
    const auto answers = [&] {
        return std::ranges::count_if(
            commands(), [](const Sim::CommandRecord& command) { return command.direction == Sim::Direction::In; });
    };
    discover();
    const auto answersAsTheLibraryStarts = answers();
    for (const auto& [settings, controllers, plainAdapters] : kCases) {
        SCOPED_TRACE(testing::Message() << "settings " << unsigned{settings});
        discover({}, settings);
        std::vector<std::string> names;
        for (const auto& controller : all<Schema::ArrayController>())
            names.push_back(controller->GetValueFor(ATTR_NAME_CONTROLLER_NAME));
        EXPECT_EQ(names, controllers);
        EXPECT_EQ(all<Schema::HostBusAdapter>().size(), plainAdapters);
        if (settings == Settings::kCommandCache) {
            EXPECT_LT(answers(), answersAsTheLibraryStarts);
        }
    }
    EXPECT_EQ(device<Schema::ArrayController>(0).GetValueFor(ATTR_NAME_CONTROLLER_STATE),
              ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED)
        << "the generic controller, of the last case";
}

// The discovery target reuses one process for every input, and an input's settings must not reach the next one: each
// is the library's process state, which the reset that ends a discovery returns to what the library starts with.
TEST(DiscoverySettingsOfTheFuzzTarget, EndWithTheResetOfTheProcessState)
{
    using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
    const auto switchesOf = [](const Mask& mask) {
        std::vector<bool> on;
        for (const Operations::CapabilityMaskSwitch& maskSwitch : Operations::capabilityMaskSwitches())
            on.push_back(mask.*maskSwitch.member);
        return on;
    };
    Core::resetProcessState();
    const Core::SysMod::ControllerMask startingMask = Core::SysMod::allowedControllerMask();
    const std::vector<bool> startingSwitches = switchesOf(Schema::capabilityMask());
    for (const std::uint8_t settings : {0x7F, 0x1F, 0x6B}) {
        SCOPED_TRACE(testing::Message() << "settings " << unsigned{settings});
        Fuzz::DiscoverySettings(settings).apply();
        ASSERT_TRUE(isCommandCacheEnabled()) << "the settings took effect";
        Core::resetProcessState();
        const Core::SysMod::ControllerMask& mask = Core::SysMod::allowedControllerMask();
        EXPECT_EQ(mask.type, startingMask.type);
        EXPECT_EQ(mask.names, startingMask.names);
        EXPECT_FALSE(mask.genericControllerSupport);
        EXPECT_TRUE(Schema::busRescanSwitches().beforeDiscovery);
        EXPECT_EQ(switchesOf(Schema::capabilityMask()), startingSwitches);
        EXPECT_FALSE(isCommandCacheEnabled());
        EXPECT_FALSE(getDefaultCacheFlag());
    }
}

namespace {

/// The trees that the reads of the device target left, one input after the other in one process.
std::string treesShownByTheDeviceTarget(const TemporaryDirectory& inputs, const std::vector<std::string>& names)
{
    std::string shown = inputs.path("shown");
    std::string command = programPath("fuzz/fuzz_device_answers");
    for (const std::string& name : names) {
        shown += '-' + name;
        command += ' ' + inputs.path(name);
    }
    command = "VXQDM_FUZZ_TREES=" + shown + ' ' + command;
    command += " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(shown);
}

} // namespace

// Each input of the device target starts from the same tree, whatever came before it: the controller keeps what a read
// learned of it outside its attributes too, such as the lengths of its answers. Read 0 is the first controller's
// information read; its first answer is the identify data, whose bit 6 of byte 186 has it read the expansion
// abilities, in the second answer, whose bytes 4-7 tell the memory that a transformation may use. With the bit of the
// settings after the command cache's (0x20 in the second byte), the controllers forget the answer lengths that they
// have learned: the identify data and then the expansion abilities are each asked for first at the length of their
// payload, which tells a longer one, and then again at that length, so that the memory is in the fourth answer. Read 2,
// the configuration read, asks for the identify data but not for the expansion abilities.
TEST(DeviceAnswersFuzzTarget, AnInputMeetsTheSameTreeAfterAnother)
{
    const TemporaryDirectory inputs;
    const Input withoutExpansionAbilities{0, 0, 0, 0, 186, 0, 1, 0};
    const Input withMoreMemory{0, 0, 0, 1, 4, 0, 4, 0, 0, 0, 0x40};
    const Input withMoreMemoryAfterTheProbes{0, 0, 0x20, 3, 4, 0, 4, 0, 0, 0, 0x40};
    const Input configurationForgetting{2, 0, 0x20};
    for (const auto& [name, input] : {std::pair{"without", withoutExpansionAbilities},
                                      {"more", withMoreMemory},
                                      {"probed", withMoreMemoryAfterTheProbes},
                                      {"forgetting", configurationForgetting}})
        inputs.write(name, std::string(input.begin(), input.end()));

    const std::string without = treesShownByTheDeviceTarget(inputs, {"without"});
    const std::string more = treesShownByTheDeviceTarget(inputs, {"more"});
    ASSERT_NE(without, more);
    // The trees are long: only whether they agree is told.
    EXPECT_TRUE(treesShownByTheDeviceTarget(inputs, {"more", "without"}) == more + without);
    EXPECT_TRUE(treesShownByTheDeviceTarget(inputs, {"without", "more"}) == without + more);
    EXPECT_TRUE(treesShownByTheDeviceTarget(inputs, {"probed"}) == more);
    // Had the controller gone on without the length of the expansion abilities, it would ask for them twice again and
    // take the memory from the third answer, which the input leaves as it was.
    const std::string forgetting = treesShownByTheDeviceTarget(inputs, {"forgetting"});
    EXPECT_TRUE(treesShownByTheDeviceTarget(inputs, {"forgetting", "more"}) == forgetting + more);
}

// scripts/fuzz seeds each read of the device target by its index, under each setting and with each of its first answers
// ended: so many reads as the target lists must lie within the indexes of each loop of seeds, or a read that a new
// device or operation added would never be seeded. The list ends with the second runs, which the first runs precede.
TEST(DeviceAnswersFuzzTarget, TheSeedsReachEveryRead)
{
    const TemporaryDirectory inputs;
    const Input firstRead{0, 0, 0};
    const std::string input = inputs.write("first", std::string(firstRead.begin(), firstRead.end()));
    const std::string list = inputs.path("reads");
    const std::string command =
        "VXQDM_FUZZ_READS=" + list + ' ' + programPath("fuzz/fuzz_device_answers") + ' ' + input + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> reads;
    std::istringstream lines(readFile(list));
    for (std::string line; std::getline(lines, line);)
        reads.push_back(line);
    ASSERT_FALSE(reads.empty());
    EXPECT_THAT(reads.back(), testing::EndsWith(" after its children"));

    const std::string script = readFile(sourcePath("scripts/fuzz"));
    const std::size_t start = script.find("\ndevice_answers)");
    ASSERT_NE(start, std::string::npos);
    const std::string block = script.substr(start, script.find("\n    ;;", start) - start);
    const std::regex loop(R"(for read in \$\(seq 0 ([0-9]+)\))");
    std::vector<std::size_t> lastSeeded;
    for (auto found = std::sregex_iterator(block.begin(), block.end(), loop); found != std::sregex_iterator(); ++found)
        lastSeeded.push_back(std::stoul((*found)[1].str()));
    ASSERT_THAT(lastSeeded, testing::SizeIs(2)) << "the loop of the settings and that of the endings";
    EXPECT_THAT(lastSeeded, testing::Each(testing::Ge(reads.size() - 1))) << reads.size() << " reads";
}

TEST(StaleAnswerOracle, TellsTheFirstDeviceAndAttributeWhereTwoTreesDiffer)
{
    const auto viewWith = [](std::vector<std::pair<std::string, Core::AttributeValue>> attributes,
                             std::size_t devices = 2) {
        Fuzz::TreeView view;
        for (std::size_t index = 0; index < devices; ++index) {
            Core::AttributeSource source;
            if (index == 1) {
                for (auto& [name, value] : attributes)
                    source.SetAttribute(name, std::move(value));
            }
            Fuzz::addView(view, "device " + std::to_string(index), source);
        }
        return view;
    };
    const Fuzz::TreeView kept = viewWith({{"SERIAL", "ATA1"}, {"BAYS", Core::AttributeValueList{"1", "2"}}});
    const struct {
        const char* name;
        Fuzz::TreeView overStaleBytes;
        std::optional<std::string> difference;
    } kCases[] = {
        {"the same", viewWith({{"SERIAL", "ATA1"}, {"BAYS", Core::AttributeValueList{"1", "2"}}}), std::nullopt},
        {"another text", viewWith({{"SERIAL", "JQXZ"}, {"BAYS", Core::AttributeValueList{"1", "2"}}}),
         R"(device device 1, attribute SERIAL: "JQXZ" over stale bytes, "ATA1" over the kept buffer)"},
        {"an element of a list", viewWith({{"SERIAL", "ATA1"}, {"BAYS", Core::AttributeValueList{"1", "74"}}}),
         R"(device device 1, attribute BAYS: "[1][74]" over stale bytes, "[1][2]" over the kept buffer)"},
        {"an attribute more", viewWith({{"SERIAL", "ATA1"}}),
         R"(device device 1, attribute BAYS: absent over stale bytes, "[1][2]" over the kept buffer)"},
        {"a device less", viewWith({{"SERIAL", "ATA1"}, {"BAYS", Core::AttributeValueList{"1", "2"}}}, 1),
         "1 devices over stale bytes, 2 over the kept buffer"},
    };
    for (const auto& [name, overStaleBytes, difference] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Fuzz::firstDifference(overStaleBytes, kept), difference);
    }
}

namespace {

/// Each sweeps a quarter of the answers, so that the four run side by side.
constexpr unsigned kSweepShards = 4;

struct StaleFailureSweep : FuzzServerDiscovery, testing::WithParamInterface<unsigned> {};

/// The start of a patch of `answer`, counted from the first: its skip, after patches that hop over 255 answers at a
/// time by setting the status of the answer they land on to GOOD, as it was.
Input skipTo(unsigned answer)
{
    const Input hop{0xFF, 0x00, 0xFF, 0};
    Input input;
    unsigned left = answer - 1;
    for (; left > 0xFF; left -= 0xFF)
        input = input + hop;
    input.push_back(static_cast<std::uint8_t>(left));
    return input;
}

unsigned answerCount(const std::vector<Sim::CommandRecord>& commands)
{
    return static_cast<unsigned>(std::ranges::count_if(
        commands, [](const Sim::CommandRecord& command) { return command.direction == Sim::Direction::In; }));
}

/// The first byte of an input of the discovery target: the library's settings as it starts.
constexpr std::uint8_t kAsTheLibraryStarts = 0;

/// Replays the inputs with the discovery target of this build: true where none failed.
bool discoveryTargetPasses(const std::vector<std::string>& inputs)
{
    std::string command = programPath("fuzz/fuzz_discovery_answers");
    for (const std::string& input : inputs)
        command += ' ' + input;
    command += " >/dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace

// A tool that honours the status of a command that failed without data builds the same tree whatever the bus left in
// its buffer: the oracle of the discovery target finds nothing on a clean discovery, whatever answer fails so.
TEST_P(StaleFailureSweep, BuildsTheSameTreeWhateverAFailedAnswerLeftInItsBuffer)
{
    discover();
    const unsigned answers = answerCount(commands());
    ASSERT_GT(answers, 300U);

    const TemporaryDirectory inputs;
    std::vector<std::string> files;
    for (unsigned answer = 1 + GetParam(); answer <= answers; answer += kSweepShards) {
        const Input input = Input{kAsTheLibraryStarts} + skipTo(answer) + Input{kNothing, 0xFF, 2, 0, 1};
        files.push_back(inputs.write("stale-" + std::to_string(answer), std::string(input.begin(), input.end())));
    }
    EXPECT_TRUE(discoveryTargetPasses(files));
}

INSTANTIATE_TEST_SUITE_P(Answers, StaleFailureSweep, testing::Range(0U, kSweepShards));

// The tool makes up the identifier of a drive with neither a world-wide name nor a serial number from the C library's
// random numbers. Each discovery of the target draws the same ones, so that the oracle finds the same identifier in
// both trees, and no difference that stale bytes did not make.
TEST_F(FuzzServerDiscovery, BothDiscoveriesOfTheOracleMakeUpTheSameIdentifierForADriveWithoutNameOrSerial)
{
    discover();
    constexpr std::uint8_t kIdentifyDevice = 0xEC;
    const unsigned identify = answerNumberOf({.protocol = Sim::Protocol::Ata, .opcode = kIdentifyDevice});
    const unsigned answers = answerCount(commands());
    ASSERT_TRUE(identify < answers && answers - identify <= 0xFF);

    // The SATA disk's serial number (words 10 to 19) blank and its world-wide name (words 108 to 111) zero; the last
    // answer of the discovery fails and leaves stale bytes, so that the target discovers twice.
    constexpr std::uint8_t kSerialNumber = 20;
    constexpr std::uint8_t kWorldWideName = 216;
    Input input = skipTo(identify) + Input{kSerialNumber, 0, 20} + Input(20, ' ');
    input = input + Input{0, kWorldWideName, 0, 8} + Input(8, 0);
    input = input + Input{static_cast<std::uint8_t>(answers - identify), kNothing, 0xFF, 2, 0, 1};
    discover(Fuzz::patchesFrom(input));
    EXPECT_THAT(driveSerials(), testing::ElementsAre("SAS1", "SAS2", "NVME1", ""));

    const TemporaryDirectory inputs;
    input = Input{kAsTheLibraryStarts} + input;
    EXPECT_TRUE(discoveryTargetPasses({inputs.write("made-up-identifier", std::string(input.begin(), input.end()))}));
}
