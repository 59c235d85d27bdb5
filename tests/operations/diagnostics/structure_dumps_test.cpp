#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/command_mod.h"
#include "commands/dictionary/dictionary.h"
#include "commands/scsi_status.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/device/wear_gauge.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "operations/diagnostics/dump/type_proxies.h"
#include "operations/diagnostics/read_device_diagnostic_info.h"
#include "operations/diagnostics/scsi/pages.h"
#include "operations/diagnostics/scsi/subcomponent_versions.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/sep.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using namespace Operations::Diagnostics;
using namespace std::string_literals;

namespace {

constexpr const char* kSmall = R"("maxLogicalDrives": 32, "maxPhysicalDrives": 128)";
constexpr const char* kLarge = R"("maxLogicalDrives": 33, "maxPhysicalDrives": 129)";

struct Dumps : LibraryTest {
    /// Physical drives 3 and 100, and logical drives 0 and 2.
    void startWith(const std::string& profile = kLarge)
    {
        start(R"({"controllers": [{"slot": 1, )" + profile + R"(, "drives": [
            {"port": "1I", "box": 1, "bay": 1, "blocks": 10000000, "number": 3, "serial": "SN3"},
            {"port": "1I", "box": 1, "bay": 2, "blocks": 10000000, "number": 100},
            {"port": "1E", "box": 1, "kind": "sep", "firmware": "2.10",
             "components": {"versions": [["3.00"], [], [], [], [], [], ["1.20", "1.22"]]},
             "elements": {"versions": [[], [], [], ["4.56"]]}}],
          "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [3]},
                            {"number": 3, "raid": "0", "dataDrives": [100]}]}]})");
    }

    /// The parent of all that `function` adds.
    template <typename Function, typename Device>
    static Report dumpAll(Function function, Device& device)
    {
        const Node parent;
        function(device, parent);
        return Report(parent.composite());
    }

    Report dump(void (*function)(Schema::ArrayController&, const Node&))
    {
        return dumpAll(function, controller()).child(0);
    }

    /// The whole report on the controller, as the operation gives it.
    Report report()
    {
        const auto result = perform(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
        EXPECT_THAT(result, Succeeds());
        return Report(result);
    }
};

TEST_F(Dumps, AnArrayHasOnlyTheFrame)
{
    startWith();
    const auto result = perform(array(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);

    EXPECT_THAT(result, Succeeds());
    EXPECT_EQ(Report(result).text(),
              "DIAGNOSTIC_DATA ASSOCIATION={UNIQUE_ID=" + array().GetUniqueId() + "} TYPE=TYPE_ARRAY");
    EXPECT_EQ(Report(result).childCount(), 0U);
}

TEST_F(Dumps, MembersAreShownByTypeAndNestedStructuresByElement)
{
    startWith();
    Common::Bytes payload(340); // Shorter than the structure.
    Common::storeLittleEndian(payload, 2, 4, 0x1F);
    Common::storeLittleEndian(payload, 138 + 12 + 8, 2, 0xAB01);
    payload[333] = 'A';
    const Report nvram(dumpPayload("HALMIRE_LOCAL_NVRAM", payload, Node()).node().composite());

    EXPECT_EQ(nvram.text(), "STRUCTURE NAME=HALMIRE_LOCAL_NVRAM SIZE=1024");
    EXPECT_FALSE(nvram["bReserved2"].exists() || nvram["reserved1"].exists());
    EXPECT_EQ(nvram["dwBoardID"].text(), "MEMBER NAME=dwBoardID OFFSET=2 SIZE=4 TYPE=DWORD VALUE=0x0000001F");
    EXPECT_EQ(nvram["sCurrentHostSerialNumber"](ATTR_NAME_VALUE), "A" + std::string(15, '\0'));
    EXPECT_EQ(nvram["wChecksum"](ATTR_NAME_VALUE), "0x0000");

    const Report log = nvram["ErrorLog"];
    EXPECT_EQ(log.text(), "MEMBER_STRUCTURE NAME=ErrorLog OFFSET=138 SIZE=192 TYPE=LOCAL_NVRAM_ERROR []");
    EXPECT_EQ(log.childCount(), 16U);
    EXPECT_EQ(log.child(1).text(), "MEMBER_STRUCTURE_INSTANCE OFFSET=12 SIZE=12");
    EXPECT_EQ(log.child(1)["wFirmwareVersion"](ATTR_NAME_VALUE), "0xAB01");

    const Report unknown(dumpPayload("NO_SUCH_STRUCTURE", payload, Node()).node().composite());
    EXPECT_EQ(unknown.text(), "STRUCTURE NAME=NO_SUCH_STRUCTURE");
    EXPECT_EQ(unknown.childCount(), 0U);
}

TEST(StructureDump, AnEmptyElementGivesNoInstanceAndATypeWithoutProxyShowsItsBytes)
{
    Interface::CommandMod::initialize(/*enableProfiling=*/false);
    registerTypeProxies();
    addStructure("DUMP_TEST_EMPTY");
    addStructure("DUMP_TEST_ELEMENT");
    addMember("DUMP_TEST_ELEMENT", "wValue", 0, 2, "KV_WORD");
    setStructureSize("DUMP_TEST_ELEMENT", 2);
    addStructure("DUMP_TEST_OUTER");
    addMember("DUMP_TEST_OUTER", "empties", 0, 8, "DUMP_TEST_EMPTY []");
    addMember("DUMP_TEST_OUTER", "pair", 8, 2, "NIBBLES");
    addMember("DUMP_TEST_OUTER", "elements", 10, 5, "DUMP_TEST_ELEMENT []");
    addMember("DUMP_TEST_OUTER", "one", 10, 1, "DUMP_TEST_ELEMENT");
    setStructureSize("DUMP_TEST_OUTER", 16);

    const Common::Bytes payload{0, 0, 0, 0, 0, 0, 0, 0, 10, 171, 1, 0, 2, 0, 3};
    const Report outer(dumpPayload("DUMP_TEST_OUTER", payload, Node()).node().composite());
    EXPECT_EQ(outer["empties"].text(), "MEMBER_STRUCTURE NAME=empties OFFSET=0 SIZE=8 TYPE=DUMP_TEST_EMPTY []");
    EXPECT_EQ(outer["empties"].childCount(), 0U);
    EXPECT_EQ(outer["pair"].text(), "MEMBER NAME=pair OFFSET=8 SIZE=2 TYPE=[unknown] VALUE=0x0A 0xAB");
    EXPECT_EQ(outer["elements"].each(ATTR_NAME_OFFSET), (Lines{"0", "2"}));
    EXPECT_EQ(outer["elements"].child(1).lines(), Lines{"MEMBER NAME=wValue OFFSET=0 SIZE=2 TYPE=WORD VALUE=0x0002"});
    EXPECT_EQ(outer["one"].childCount(), 0U);
}

TEST(TypeProxies, TextsAreCutOrPaddedAndReservedFieldsZeroed)
{
    std::string field = "wxyz!";
    StringTypeProxy().fromString(field.data(), 4, "0123456789");
    EXPECT_EQ(field, "0123!");
    StringTypeProxy().fromString(field.data(), 4, "A\0B"s);
    EXPECT_EQ(field, "A\0\0\0!"s);
    NullTypeProxy().fromString(field.data(), 4, "text");
    EXPECT_EQ(field, "\0\0\0\0!"s);
}

TEST(HexTexts, ShowWholeBytesAndWordsWithOneBlankBetween)
{
    const Common::Bytes bytes{0x01, 0xAB, 0x34, 0x12, 0xFF};
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_EQ(formatHexBytes(all.first(2)), "0x01 0xAB");
    EXPECT_EQ(formatHexBytes(all.first(0)), "");
    EXPECT_EQ(formatHexWords(all.first(4)), "0xAB01 0x1234");
    EXPECT_EQ(formatHexWords(all), "0xAB01 0x1234");
    EXPECT_EQ(formatHexWords(all.first(1)), "");
}

TEST(HexTexts, ACompositeHandleIsTheTreeItselfAndShowsItsUsers)
{
    const auto tree = std::make_shared<Core::AttributeComposite>("A", Core::AttributeMap{});
    const Core::AttributeValue held(tree);
    const std::string address = Common::format("%llx", reinterpret_cast<unsigned long long>(tree.get()));
    EXPECT_EQ(held.toString(), address + ":2");

    const Core::AttributeValue copy = held;
    EXPECT_EQ(copy.toString(), address + ":3");
    EXPECT_TRUE(copy == held);
    const Core::AttributeValue twin(std::make_shared<Core::AttributeComposite>("A", Core::AttributeMap{}));
    EXPECT_FALSE(twin == held);
}

TEST(TypeProxies, NumbersShowEveryDigitOfWholeElementsAndReadTheirOwnTextBack)
{
    registerTypeProxies();
    const auto shown = [](const char* type, const Common::Bytes& bytes) {
        return TypeProxyFactory::getTypeProxy(type)->toString(bytes.data(), bytes.size());
    };
    EXPECT_EQ(shown("DWORD []", {0x1F, 0, 0, 0, 1, 0, 0, 0x80, 0xAA, 0xBB}), "0x0000001F 0x80000001");
    EXPECT_EQ(shown("DWORD", {1, 2, 3}), "");
    EXPECT_EQ(shown("QWORD", {1, 0, 0, 0, 0, 0, 0, 0}), "0x0000000000000001");
    EXPECT_EQ(formatHexDWords(Common::Bytes{1, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}), "0x80000001 0xFFFFFFFF");
    EXPECT_EQ(formatHexQWords(Common::Bytes{1, 0, 0, 0, 0, 0, 0, 0x80, 2}), "0x8000000000000001");
    EXPECT_EQ(formatHexByte(255), "0xFF");
    EXPECT_EQ(formatHexDWord(31), "0x0000001F");

    const auto parsed = [](const char* type, std::size_t size, std::string_view text) {
        Common::Bytes bytes(size, 0xEE);
        TypeProxyFactory::getTypeProxy(type)->fromString(bytes.data(), bytes.size(), text);
        return bytes;
    };
    const Common::Bytes oneAndTwo{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(parsed("QWORD []", 16, "  0x0000000000000001   0X0000000000000002 0x3"), oneAndTwo);
    EXPECT_EQ(parsed("QWORD []", 16, shown("QWORD []", oneAndTwo)), oneAndTwo);
    EXPECT_EQ(parsed("QWORD []", 16, "0000000000000001 0000000000000002"), oneAndTwo);
    EXPECT_EQ(parsed("DWORD", 3, "0x00000001"), Common::Bytes(3, 0xEE));
}

TEST(TypeProxies, AreRegisteredOnceByTheReportOperation)
{
    // Only the dictionary: every registration run constructs each operation once, to learn its name.
    Interface::CommandMod::initialize(/*enableProfiling=*/false);
    const Common::Bytes payload(1024);
    const auto nvram = [&] { return Report(dumpPayload("HALMIRE_LOCAL_NVRAM", payload, Node()).node().composite()); };

    // Before the operation exists every type is unknown, so reserved members show too. The registry lives as long as
    // the process, so this holds only where no earlier test in it constructed the operation (ctest runs each alone).
    if (!TypeProxyFactory::getTypeProxy("DWORD")) {
        EXPECT_EQ(nvram()["dwBoardID"](ATTR_NAME_TYPE), "[unknown]");
        EXPECT_TRUE(nvram()["reserved1"].exists());
    }

    const Operations::ReadDeviceDiagnosticInfo first;
    const auto proxy = TypeProxyFactory::getTypeProxy("DWORD");
    const Operations::ReadDeviceDiagnosticInfo second;
    EXPECT_EQ(TypeProxyFactory::getTypeProxy("DWORD"), proxy);
    for (const char* type : {"BYTE", "WORD", "DWORD", "QWORD", "char", "RESERVED"}) {
        EXPECT_TRUE(TypeProxyFactory::getTypeProxy(type)) << type;
        EXPECT_TRUE(TypeProxyFactory::getTypeProxy(type + " []"s)) << type;
    }
    EXPECT_EQ(nvram()["dwBoardID"](ATTR_NAME_TYPE), "DWORD");
    EXPECT_FALSE(nvram()["reserved1"].exists());
}

TEST(BitRows, GiveANodeForEachValidBitWhoseStateHasAText)
{
    constexpr BitRow kRows[] = {
        {0, "on", Severity::Warning, "off"},
        {1, "set only"},
        {2, "on", Severity::None, "off", Severity::Critical, "own"},
        {3, "gated"},
        {31, "top"},
    };
    const Node node;
    decodeBits(node, 0x80000019, "flag", kRows, ~std::uint64_t{0x08});

    const Report bits(node.composite());
    EXPECT_EQ(bits.lines(), (Lines{"BIT_POSITION META_VALUE=flag=on STATUS=STATUS_WARNING VALUE=0",
                                   "BIT_POSITION META_VALUE=own=off STATUS=STATUS_CRITICAL VALUE=2",
                                   "BIT_POSITION META_VALUE=flag=top VALUE=31"}));
    EXPECT_TRUE(bits.child(0).entry(ATTR_NAME_VALUE).get<std::uint8_t>());

    // A member beyond a short answer reads as zero.
    Interface::CommandMod::initialize(/*enableProfiling=*/false);
    constexpr BitRow kFlag[] = {{7, "set", Severity::None, "clear"}};
    const StructureView shortAnswer = dumpPayload("IDENTIFY_CONTROLLER", Common::Bytes(10, 0xFF), Node());
    decodeBits(shortAnswer, {"bMoreControllerFlags", "flag", kFlag});
    EXPECT_EQ(Report(shortAnswer.node().composite())["bMoreControllerFlags"].each(ATTR_NAME_META_VALUE),
              Lines{"flag=clear"});
}

TEST_F(Dumps, AnExtraMemberIsReadOnlyInsideThePayload)
{
    startWith();
    const auto presentMap = [](std::uint16_t position, std::uint16_t maxDrives) {
        static constexpr DriveArray kMap[] = {
            {"map", "wOffsetToExtendedDrivePresentMap", DriveKind::Physical, Entry::Bit, Select::NonZero}};
        Common::Bytes payload(529);
        Common::storeLittleEndian(payload, 162, 2, position);
        payload.back() = 0x04;
        const StructureView identity = dumpPayload("IDENTIFY_CONTROLLER", payload, Node());
        dumpDriveArrays(identity, kMap, {DriveLimits(32, maxDrives)});
        return Report(identity.node().composite())["map"];
    };

    EXPECT_EQ(presentMap(512, 129).lines(), Lines{"BIT_POSITION ASSOCIATION={DEVICE_NUMBER=130} VALUE=130"});
    EXPECT_EQ(presentMap(512, 129)(ATTR_NAME_SIZE), "136");
    EXPECT_TRUE(presentMap(512, 129).entry(ATTR_NAME_OFFSET).get<std::uint16_t>());
    EXPECT_EQ(presentMap(528, 65535).each(ATTR_NAME_VALUE), Lines{"2"});
    EXPECT_EQ(presentMap(0xFFFF, 129)(ATTR_NAME_VALUE).size(), 17 * 5 - 1U);
    EXPECT_EQ(presentMap(0xFFFF, 129).childCount(), 0U);
    EXPECT_FALSE(presentMap(0, 129).exists());
    EXPECT_FALSE(presentMap(512, 128).exists());
}

/// The outcome of a command that went as the test says.
struct RecordedStatus : SCSIStatus {
    RecordedStatus(std::int32_t lowLevel, std::uint16_t command, std::uint8_t scsi, std::uint8_t key, std::uint8_t asc)
    {
        const struct {
            std::int32_t lowLevelStatus;
            std::uint16_t commandStatus;
            std::uint8_t scsiStatus;
            Common::Bytes sense;
        } request{lowLevel, command, scsi, {0x70, 0, key, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, 0}};
        static_cast<void>(recordOutcome(request, /*sent=*/true)); // The outcome is what the test reads.
    }
};

TEST(StatusBlock, HoldsTheLowLevelStatusAloneOrTheStatusesAndSenseInFull)
{
    const struct {
        RecordedStatus status;
        const char* variation;
        std::string structure;
        Lines errors;
    } cases[] = {
        {{5, 1, 2, 5, 0x24}, nullptr, "STRUCTURE NAME=S", {"ERROR NAME=i32LowLevelStatus TYPE=INT32 VALUE=0x00000005"}},
        {{-1, 0, 0, 0, 0},
         "",
         "STRUCTURE NAME=S VARIATION=",
         {"ERROR NAME=i32LowLevelStatus TYPE=INT32 VALUE=0xFFFFFFFF"}},
        {{0, 0x1A2B, 2, 5, 0xAB},
         ATTR_VALUE_VARIATION_MNP_SINCE_RESET,
         "STRUCTURE NAME=S VARIATION=VARIATION_MNP_SINCE_RESET",
         {"ERROR NAME=wCommandStatus TYPE=WORD VALUE=0x1A2B", "ERROR NAME=bScsiStatus TYPE=BYTE VALUE=0x02",
          "ERROR NAME=bSenseKey TYPE=BYTE VALUE=0x05", "ERROR NAME=bASC TYPE=BYTE VALUE=0xAB",
          "ERROR NAME=bASCQ TYPE=BYTE VALUE=0x00"}},
    };
    for (const auto& row : cases) {
        const Node parent;
        parent.addStructure("EARLIER");
        dumpCommandStatus(row.status, "S", parent, row.variation);
        const Report block = Report(parent.composite()).child(1);
        EXPECT_EQ(block.text(), row.structure);
        EXPECT_EQ(block.lines(), row.errors);
    }
}

TEST_F(Dumps, AFailedCommandLeavesItsStatusInPlaceOfTheStructure)
{
    startWith();
    fail(bmic(0x70), kAlways, Sim::failed(Sim::kInvalidFieldInCdb));
    const Report refused = dump(dumpSurfaceStatus);
    EXPECT_EQ(refused.text(), "STRUCTURE NAME=SURFACE_STATUS");
    EXPECT_EQ(refused.child(0).text(), "ERROR NAME=wCommandStatus TYPE=WORD VALUE=0x0001");
    EXPECT_EQ(refused.each(ATTR_NAME_VALUE), (Lines{"0x0001", "0x02", "0x05", "0x24", "0x00"}));

    fail(anyCommand(), kAlways, Sim::undelivered(EIO));
    for (const auto function :
         {dumpCacheConfigStatus, dumpControllerParameters, dumpMaintenanceOperation, dumpMNPStatus,
          dumpSubsystemParameters, dumpExpansionAbility, dumpEraseState, dumpPowerMode}) {
        const Report all = dumpAll(function, controller());
        EXPECT_EQ(all.childCount(), 1U);
        EXPECT_EQ(all.child(0).each(ATTR_NAME_NAME), Lines{"i32LowLevelStatus"}) << all.child(0).text();
    }
}

TEST_F(Dumps, ARefusedStructureKeepsItsPlaceInTheReport)
{
    startWith();
    const Lines structures = report().each(ATTR_NAME_NAME);

    fail(bmic(0x70), kAlways, Sim::failed(Sim::kInvalidFieldInCdb));
    const Report refused = report();
    EXPECT_EQ(refused.each(ATTR_NAME_NAME), structures);
    EXPECT_EQ(refused["SURFACE_STATUS"].text(), "STRUCTURE NAME=SURFACE_STATUS");
    EXPECT_EQ(refused["SURFACE_STATUS"].lines(),
              (Lines{"ERROR NAME=wCommandStatus TYPE=WORD VALUE=0x0001", "ERROR NAME=bScsiStatus TYPE=BYTE VALUE=0x02",
                     "ERROR NAME=bSenseKey TYPE=BYTE VALUE=0x05", "ERROR NAME=bASC TYPE=BYTE VALUE=0x24",
                     "ERROR NAME=bASCQ TYPE=BYTE VALUE=0x00"}));
    EXPECT_EQ(refused["SENSE_EXPANSION_ABILITY"](ATTR_NAME_SIZE), "512");

    clearFaults();
    fail(bmic(0x11));
    const Report parameters = report()["CONTROLLER_PARAMETERS"];
    EXPECT_EQ(parameters["bRebuildPriority"](ATTR_NAME_META_VALUE), "<none>");
    EXPECT_NE(parameters["bForcedTransferMode"](ATTR_NAME_META_VALUE), "<none>");
}

TEST_F(Dumps, TheReportShowsTheCacheOfEachLogicalDriveAndItsSizesInBlocks)
{
    startWith(kSmall);
    patch(bmic(0xC1), 0, {6});
    const Report drives = report()["CACHE_CONFIG_STATUS"]["dwCacheDisabledMap"];
    EXPECT_EQ(drives.each(ATTR_NAME_META_VALUE),
              (Lines{"ARRAY_ACCELERATOR=ARRAY_ACCELERATOR_ENABLED", "ARRAY_ACCELERATOR=ARRAY_ACCELERATOR_DISABLED"}));
    EXPECT_EQ(drives.each(ATTR_NAME_VALUE), (Lines{"0", "2"}));
    EXPECT_TRUE(drives.child(1).entry(ATTR_NAME_VALUE).get<std::uint16_t>());

    // Twice the size shifted left by the factor, as the controller's own cache attributes have it.
    for (const auto& [factor, blocks] : {std::pair{0, "1024"}, {2, "4096"}, {10, "1048576"}}) {
        clearFaults();
        patch(bmic(0xC1), 38, {0, 2});
        patch(bmic(0xC1), 217, {static_cast<std::uint8_t>(factor)});
        EXPECT_EQ(report()["CACHE_CONFIG_STATUS"]["wTotalMemorySize"](ATTR_NAME_META_VALUE),
                  "CACHE_SIZE_TOTAL="s + blocks);
    }
}

TEST_F(Dumps, TheCacheStateIsShownForPresentLogicalDrives)
{
    startWith(kSmall);
    patch(bmic(0xC1), 0, {6});
    const Report small = dump(dumpCacheConfigStatus);
    EXPECT_EQ(small["dwCacheDisabledMap"].lines(),
              (Lines{"BIT_POSITION ASSOCIATION={DRIVE_NUMBER=0 TYPE=TYPE_LOGICAL_DRIVE} "
                     "META_VALUE=ARRAY_ACCELERATOR=ARRAY_ACCELERATOR_ENABLED VALUE=0",
                     "BIT_POSITION ASSOCIATION={DRIVE_NUMBER=2 TYPE=TYPE_LOGICAL_DRIVE} "
                     "META_VALUE=ARRAY_ACCELERATOR=ARRAY_ACCELERATOR_DISABLED VALUE=2"}));
    EXPECT_FALSE(small["bExtendedCacheDisabledMap"].exists());

    startWith(kLarge);
    const Report extended = dump(dumpCacheConfigStatus)["bExtendedCacheDisabledMap"];
    EXPECT_EQ(extended(ATTR_NAME_SIZE), "40");
    EXPECT_EQ(extended.each(ATTR_NAME_VALUE), (Lines{"0", "2"}));
}

TEST_F(Dumps, CacheSizesAndFaultsAreDecoded)
{
    constexpr std::size_t kFlags = 32, kDisableCode = 36, kTotalSize = 38, kNvramStatus = 216, kShift = 217,
                          kAvailableSize = 222;
    const struct {
        std::vector<std::pair<std::size_t, Sim::Bytes>> patches;
        const char* member;
        const char* key;
        const char* expected;
    } cases[] = {
        {{{kTotalSize, {0, 2}}, {kShift, {0}}}, "wTotalMemorySize", ATTR_NAME_META_VALUE, "CACHE_SIZE_TOTAL=1024"},
        {{{kTotalSize, {0, 2}}, {kShift, {2}}}, "wTotalMemorySize", ATTR_NAME_META_VALUE, "CACHE_SIZE_TOTAL=4096"},
        {{{kTotalSize, {0, 2}}, {kShift, {10}}}, "wTotalMemorySize", ATTR_NAME_META_VALUE, "CACHE_SIZE_TOTAL=1048576"},
        {{{kAvailableSize, {0, 1}}, {kShift, {0}}},
         "wTotalAvailableMemorySize",
         ATTR_NAME_META_VALUE,
         "CACHE_SIZE_TOTAL=512"},
        {{{kFlags, {1}}, {kDisableCode, {32}}}, "wCacheDisableCode", ATTR_NAME_META_VALUE, "<none>"},
        {{{kFlags, {2}}, {kDisableCode, {1}}}, "wCacheDisableCode", ATTR_NAME_STATUS, "STATUS_WARNING"},
        {{{kFlags, {4}}, {kDisableCode, {32}}}, "wCacheDisableCode", ATTR_NAME_STATUS, "STATUS_CRITICAL"},
        {{}, "bNVRAMLoadStatus", ATTR_NAME_META_VALUE, "<none>"},
        {{{kNvramStatus, {0xC1}}}, "bNVRAMLoadStatus", ATTR_NAME_STATUS, "STATUS_WARNING"},
        {{{kNvramStatus, {0x80}}}, "bNVRAMLoadStatus", ATTR_NAME_STATUS, "STATUS_CRITICAL"},
    };
    startWith();
    for (const auto& row : cases) {
        clearFaults();
        for (const auto& [offset, bytes] : row.patches)
            patch(bmic(0xC1), offset, bytes);
        EXPECT_EQ(dump(dumpCacheConfigStatus)[row.member](row.key), row.expected) << row.member;
    }
}

TEST_F(Dumps, SettingsThatDependOnTheLogicalDrivesAreNotGuessed)
{
    startWith();
    patch(bmic(0x64), 10, {1, 0, 1});
    const Report known = dump(dumpControllerParameters);
    EXPECT_EQ(known["bElevatorState"](ATTR_NAME_META_VALUE), "ELEVATOR_SORT=ELEVATOR_SORT_DISABLED");
    EXPECT_EQ("ATTR_VALUE_" + known["bRebuildPriority"](ATTR_NAME_META_VALUE).substr(sizeof "REBUILD_PRIORITY"),
              controller().GetValueFor(ATTR_NAME_REBUILD_PRIORITY));

    // A count of 255 stands for the wide count, which can be 0.
    for (const auto& [count, sorting] : {std::pair<Sim::Bytes, const char*>{{0x2C, 0x01}, "ELEVATOR_SORT_DISABLED"},
                                         {{0, 0}, "ELEVATOR_SORT_ENABLED"}}) {
        clearFaults();
        patch(bmic(0x64), 10, {1});
        patch(bmic(0x11), 0, {0xFF});
        patch(bmic(0x11), 154, count);
        EXPECT_EQ(dump(dumpControllerParameters)["bElevatorState"](ATTR_NAME_META_VALUE), "ELEVATOR_SORT="s + sorting);
    }

    clearFaults();
    patch(bmic(0x64), 10, {1, 0, 1});
    fail(bmic(0x11));
    const Report unknown = dump(dumpControllerParameters);
    for (const char* member : {"bElevatorState", "bRebuildPriority", "bExpandPriority"})
        EXPECT_EQ(unknown[member](ATTR_NAME_META_VALUE), "<none>") << member;
    EXPECT_EQ(unknown["bForcedTransferMode"](ATTR_NAME_META_VALUE),
              "FORCED_TRANSFER_MODE=FORCED_TRANSFER_MODE_ASYNCHRONOUS");
    EXPECT_EQ(unknown["bForcedTransferMode"](ATTR_NAME_STATUS), "STATUS_INFORMATIONAL");
}

TEST_F(Dumps, SurfaceArraysAreTiedToTheDrivesThatExist)
{
    startWith();
    controller().SetAttribute(ATTR_NAME_DRIVES_PER_PORT, 2);
    patch(bmic(0x70), 1390, {5, 0});
    const Report surface = dump(dumpSurfaceStatus);

    // With two drives to a port, target 3 of port 0 and target 1 of port 1 both come to device 3.
    EXPECT_EQ(surface["pdwCurrentBlock"].lines(),
              (Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=3} VALUE=3", "INDEX ASSOCIATION={DEVICE_NUMBER=3} VALUE=8"}));
    EXPECT_EQ(surface["pwControllerResets"].each(ATTR_NAME_VALUE), (Lines{"0", "2"}));
    EXPECT_EQ(surface["qwExtendedCurrentBlock"].each(ATTR_NAME_VALUE), (Lines{"3", "100"}));
    EXPECT_EQ(surface["qwExtendedCurrentBlock"](ATTR_NAME_SIZE), "129");
    EXPECT_EQ(surface["qwExtendedCurrentBlock"](ATTR_NAME_TYPE), "QWORD []");
    EXPECT_EQ(surface["wExtendedSurfaceAnalysisStatus"].lines(), Lines{});
    EXPECT_EQ(surface["wCurrentVolume"](ATTR_NAME_ASSOCIATION), "{DRIVE_NUMBER=5 TYPE=TYPE_LOGICAL_DRIVE}");

    // A controller without the extended drive map ties no logical drive to the current volume.
    startWith(kSmall);
    const Report small = dump(dumpSurfaceStatus);
    EXPECT_EQ(small.childCount(), surface.childCount() - 7);
    EXPECT_EQ(small["wCurrentVolume"](ATTR_NAME_ASSOCIATION), "<none>");
}

TEST_F(Dumps, TheExtendedCapabilitiesMustLieInsideTheStructure)
{
    startWith();
    patch(bmic(0x59), 8, {0, 0, 9});
    const Report ability = dump(dumpExpansionAbility);
    EXPECT_EQ(ability["dwSupportFlags"].childCount(), 5U);
    EXPECT_EQ(ability["pbTransformationCapabilityStatus"].each(ATTR_NAME_STATUS),
              (Lines{"<none>", "STATUS_INFORMATIONAL"}));
    EXPECT_EQ(ability["bExtendedTransformationCapabilityStatus"].each(ATTR_NAME_VALUE), (Lines{"0", "2"}));

    patch(bmic(0x59), 42, {0xFF, 0xFF});
    EXPECT_FALSE(dump(dumpExpansionAbility)["bExtendedTransformationCapabilityStatus"].exists());
}

TEST_F(Dumps, AnExtendedArrayAtPositionZeroIsNotTakenFromTheHeader)
{
    using Dump = void (*)(Schema::ArrayController&, const Node&);
    const struct {
        Dump function;
        std::uint8_t opcode;
        std::size_t position;
        std::size_t width;
        const char* member;
    } cases[] = {
        {dumpCacheConfigStatus, 0xC1, 9, 2, "bExtendedCacheDisabledMap"},
        {dumpExpansionAbility, 0x59, 40, 2, "bExtendedTransformationCapabilityStatus"},
        {dumpMaintenanceOperation, 0x17, 264, 2, "bExtendedMaintenanceFlags"},
        {dumpSurfaceStatus, 0x70, 1394, 4, "wExtendedSurfaceAnalysisStatus"},
        {dumpSurfaceStatus, 0x70, 1398, 4, "dwExtendedSurfaceAnalysisPassTime"},
        {dumpSurfaceStatus, 0x70, 1418, 4, "qwExtendedCurrentBlock"},
    };
    startWith();
    for (const auto& row : cases) {
        clearFaults();
        EXPECT_TRUE(dump(row.function)[row.member].exists()) << row.member;
        patch(bmic(row.opcode), row.position, Sim::Bytes(row.width, 0));
        EXPECT_FALSE(dump(row.function)[row.member].exists()) << row.member;
    }

    // The erase state shows its arrays all the same, empty.
    patch(bmic(0xE5), 0, Sim::Bytes(8, 0));
    for (const char* array : {"wPhysicalDriveEraseState", "wLogicalDriveEraseState"}) {
        EXPECT_EQ(dump(dumpEraseState)[array].text(), "MEMBER NAME="s + array + " OFFSET=0 SIZE=0 TYPE=WORD [] VALUE=");
        EXPECT_EQ(dump(dumpEraseState)[array].childCount(), 0U);
    }
}

TEST_F(Dumps, AnExtendedArrayBeyondTheAnswerReadsAsZeros)
{
    startWith();
    patch(bmic(0x70), 1418, {0xFF, 0xFF, 0xFF, 0xFF});
    const Report blocks = dump(dumpSurfaceStatus)["qwExtendedCurrentBlock"];
    EXPECT_EQ(blocks(ATTR_NAME_OFFSET), "4294967295");
    EXPECT_EQ(blocks(ATTR_NAME_SIZE), "129");
    EXPECT_EQ(blocks(ATTR_NAME_VALUE), Common::join(Lines(129, "0x" + std::string(16, '0')), " "));

    // The last byte of the answer counts; those after it read as zero.
    clearFaults();
    patch(bmic(0x17), 264, {0x80, 0x02}); // 129 flags from byte 640 on, in an answer of 641 bytes
    patch(bmic(0x17), 640, {0x01});
    const Report flags = dump(dumpMaintenanceOperation)["bExtendedMaintenanceFlags"];
    EXPECT_EQ(flags(ATTR_NAME_VALUE), Common::join(Lines(128, "0x00"), " ").insert(0, "0x01 "));
    EXPECT_EQ(flags.each(ATTR_NAME_VALUE), Lines{"0"});
}

TEST_F(Dumps, EraseStatesAreWalkedAsFarAsThePayloadSays)
{
    startWith();
    patch(bmic(0xE5), 0, {100, 0, 0, 0, 0, 0, 0, 0, 6, 0}); // Six physical drives at offset 100, no logical ones.
    patch(bmic(0xE5), 110, {0x02, 0x01, 0x03, 0x00});
    const Report erase = dump(dumpEraseState);

    EXPECT_EQ(erase["wPhysicalDriveEraseState"](ATTR_NAME_SIZE), "129");
    EXPECT_EQ(erase["wPhysicalDriveEraseState"].lines(),
              Lines{"INDEX ASSOCIATION={DEVICE_NUMBER=5} META_VALUE=ERASE_STATUS=0x0102 VALUE=5"});
    EXPECT_EQ(erase["wLogicalDriveEraseState"].text(),
              "MEMBER NAME=wLogicalDriveEraseState OFFSET=0 SIZE=0 TYPE=WORD [] VALUE=");
}

TEST_F(Dumps, MaintenanceFlagsHangUnderTheirDrive)
{
    startWith();
    patch(bmic(0x17), 8 + 7, {0x05, 0x08});
    const Report maintenance = dump(dumpMaintenanceOperation);

    EXPECT_EQ(maintenance["pbMaintenanceFlags"].each(ATTR_NAME_VALUE), (Lines{"7", "8"}));
    EXPECT_EQ(maintenance["pbMaintenanceFlags"].child(0).each(ATTR_NAME_VALUE), (Lines{"0", "2"}));
    EXPECT_EQ(maintenance["bExtendedMaintenanceFlags"](ATTR_NAME_SIZE), "129");
}

TEST_F(Dumps, RevisionsEndWithTheirFieldAndPowerModesKeepTheirLabels)
{
    startWith();
    patch(bmic(0x66), 1224, Sim::Bytes(18, '7'));
    EXPECT_EQ(dump(dumpSubsystemParameters)["sHBAFirmwareRev"](ATTR_NAME_META_VALUE),
              "MERRADO_HBA_FIRMWARE_REV=" + std::string(16, '7'));

    patch(bmic(0xEE), 0, {4, 0, 0, 0, 1, 0, 0, 0});
    const Report modes = dump(dumpPowerMode);
    EXPECT_EQ(modes.child(0).each(ATTR_NAME_META_VALUE), Lines{"Pending Power Mode=POWER_MODE_PERFORMANT"});
    EXPECT_EQ(modes.child(1).each(ATTR_NAME_META_VALUE), Lines{"Current Power Mode=POWER_MODE_LOW"});

    controller().SetAttribute(ATTR_NAME_POWER_CONSUMPTION, 25);
    EXPECT_EQ(dump(dumpTotalBoardPower).lines(), Lines{"MEMBER NAME=PowerConsumption SIZE=2 TYPE=char [] VALUE=25"});
}

TEST_F(Dumps, ScsiPagesAreTakenApart)
{
    startWith();
    Schema::PhysicalDrive& drive = physicalDrive(3);
    EXPECT_THAT(dumpAll(dumpVPDPage80, drive).child(0).child(0)(ATTR_NAME_VALUE), testing::HasSubstr("SN3"));

    patch(scsi(0x12), 3, {255});
    const Report serial = dumpAll(dumpVPDPage80, drive)["VPD_PAGE_80"]["bProductSerialNumber"];
    EXPECT_EQ(serial(ATTR_NAME_SIZE), "255");
    EXPECT_EQ(serial(ATTR_NAME_VALUE).size(), 251U);

    clearFaults();
    patch(scsi(0x12), 3, {8, 0x61, 0x93, 0, 4, 1, 2, 3, 0xAB});
    const Report designators = dumpAll(dumpVPDPage83, drive)["VPD_PAGE_83"]["array"];
    EXPECT_EQ(designators.lines(), Lines{"MEMBER_STRUCTURE_INSTANCE OFFSET=0"});
    EXPECT_EQ(designators.child(0).each(ATTR_NAME_VALUE),
              (Lines{"0x01", "0x03", "0x01", "0x04", "0x01 0x02 0x03 0xAB"}));

    patch(scsi(0x5A), 0, {0, 12, 0, 0, 0, 0, 0, 0, 0x88, 1, 0xAA, 0x01, 1, 0xBB});
    const Report pages = dumpAll(dumpModeSense10, drive)["MODE_SENSE_10"]["ModePage"];
    EXPECT_EQ(pages.child(0).each(ATTR_NAME_VALUE), (Lines{"0x01", "0x01 0x01 0xBB"}));
    EXPECT_EQ(pages.child(1).each(ATTR_NAME_VALUE), (Lines{"0x08", "0x88 0x01 0xAA"}));

    // A last page that is longer than the mode data is cut where they end.
    patch(scsi(0x5A), 0, {0, 10, 0, 0, 0, 0, 0, 0, 0x08, 10, 0xAA, 0xBB, 0xCC});
    const Report cut = dumpAll(dumpModeSense10, drive)["MODE_SENSE_10"]["ModePage"];
    EXPECT_EQ(cut.lines(), Lines{"MEMBER_STRUCTURE_INSTANCE OFFSET=0"});
    EXPECT_EQ(cut.child(0).each(ATTR_NAME_VALUE), (Lines{"0x08", "0x08 0x0A 0xAA 0xBB"}));
}

TEST_F(Dumps, ScsiPagesThatSayNothingAreNoFailureUnlessModeDataLackPages)
{
    startWith();
    Schema::PhysicalDrive& drive = physicalDrive(3);

    // A short identification page has no designator, but it is no failure.
    patch(scsi(0x12), 3, {7, 0x61, 0x93, 0, 3, 1, 2, 3});
    EXPECT_EQ(dumpAll(dumpVPDPage83, drive).child(0).lines(),
              Lines{"MEMBER_STRUCTURE NAME=array TYPE=DEVICE_IDENTIFICATION []"});

    // Mode data that end with the header and block descriptors fail, with every status clean.
    clearFaults();
    patch(scsi(0x5A), 0, {0, 14, 0, 0, 0, 0, 0, 8});
    const Report pageless = dumpAll(dumpModeSense10, drive);
    EXPECT_EQ(pageless.childCount(), 1U);
    EXPECT_EQ(pageless.child(0).text(), "STRUCTURE NAME=MODE_SENSE_10");
    EXPECT_EQ(pageless.child(0).each(ATTR_NAME_VALUE), (Lines{"0x0000", "0x00", "0x00", "0x00", "0x00"}));

    clearFaults();
    fail(scsi(0x12));
    for (const auto function : {dumpVPDPage80, dumpVPDPage83}) {
        const Report refused = dumpAll(function, drive);
        EXPECT_EQ(refused.childCount(), 1U);
        EXPECT_EQ(refused.child(0)["bSenseKey"](ATTR_NAME_VALUE), "0x04");
    }
}

TEST_F(Dumps, SubcomponentsWithAVersionAreListed)
{
    startWith();
    Schema::SEP& sep = device<Schema::SEP>();
    EXPECT_EQ(dumpAll(dumpSubcomponentVersions, sep).child(0).lines(),
              (Lines{"MEMBER NAME=SEP SIZE=1 TYPE=BYTE VALUE=(1) 3.00",
                     "MEMBER NAME=PowerSupply SIZE=1 TYPE=BYTE VALUE=(1) 1.20, (2) 1.22"}));
    EXPECT_EQ(dumpAll(dumpSubcomponentVersions2, sep).child(0).each(ATTR_NAME_VALUE), (Lines{"(1) 2.10", "(1) 4.56"}));

    fail(scsi(0x1C), nth(2));
    const Report partial = dumpAll(dumpSubcomponentVersions2, sep);
    EXPECT_EQ(partial.each(ATTR_NAME_NAME), Lines(2, "SUBCOMPONENT_VERSIONS"));
    EXPECT_EQ(partial.child(0).each(ATTR_NAME_NAME), Lines{"SEP"});
    EXPECT_TRUE(partial.child(1)["bSenseKey"].exists());
}

TEST_F(Dumps, TheWearGaugeShowsWhatStillMeansSomething)
{
    startWith();
    Schema::PhysicalDrive& drive = physicalDrive(3);
    const auto readings = [&] { return dumpAll(dumpSsdWearGauge, drive).child(0).each(ATTR_NAME_VALUE); };
    drive.SetAttribute(ATTR_NAME_EXINFO_LOG_FULL, "short");
    drive.SetAttribute(ATTR_NAME_EXINFO_SSD_UTILIZATION, 12);
    drive.SetAttribute(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT);
    drive.SetFlag(ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, false);
    EXPECT_EQ(readings(), (Lines{"OK", "FALSE"}));

    drive.SetFlag(ATTR_NAME_EXINFO_SUPPORTED, true);
    EXPECT_EQ(readings(), (Lines{"OK", "TRUE", "", "12", "5PERCENT", "FALSE"}));

    drive.SetFlag(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, true);
    EXPECT_EQ(readings(), (Lines{"OK", "TRUE", "", "12", "TRUE", "FALSE"}));
}

} // namespace
