#include "common/debug_log.h"
#include "common/streams/output_stream.h"
#include "operations/config/left_undone.h"
#include "operations/flash/enclosure/products.h"
#include "operations/flash/flash_log.h"
#include "os/cache/command_cache.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/enclosure/product_ids.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "sim/bmic/flash/state.h"
#include "sim/host/host_settings.h"
#include "tests/operations/flash/flash_fixture.h"
#include "tests/support/temporary_directory.h"

#include <atomic>
#include <csignal>
#include <functional>

#include <unistd.h>

using namespace Testing;
using namespace testing;
using namespace Interface::Vocabulary;
using Operations::flashProductTable;

namespace {

constexpr const char* kFlashSEP = OPERATION_WRITE_FLASH_SEP_FIRMWARE;
constexpr const char* kLost = "2147483648";

const Sim::Outcome kImageRefused = Sim::failed({0x05, 0x2C, 0, 42});

Sim::CommandFilter writeBuffer(std::uint8_t mode, std::optional<unsigned> unit = {})
{
    return {.protocol = Sim::Protocol::Scsi,
            .opcode = 0x3B,
            .unit = unit,
            .where = [=](const Sim::CommandRecord& command) { return command.cdb[1] == mode; }};
}

Core::ResultList failuresIn(const Core::OperationReturn& result)
{
    EXPECT_THAT(result, HasStatus(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST));
    const auto* list = result.GetAttribute(ATTR_NAME_OPERATION_RETURN_LIST).get<Core::ResultList>();
    return list ? *list : Core::ResultList();
}

auto IsFlashError(const char* additionalStatus)
{
    return AllOf(HasStatus(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR), Has(ATTR_NAME_ADDITIONAL_STATUS, additionalStatus));
}

struct EnclosureFlash : FlashTest {
    /// SEP n has the device number n, and sits in box n + 1.
    void startWith(const std::vector<std::string>& products, const std::string& settings = "")
    {
        std::string drives;
        for (std::size_t i = 0; i < products.size(); ++i)
            drives += std::string(i ? "," : "") + R"({"kind": "sep", "box": )" + std::to_string(i + 1) +
                      R"(, "model": ")" + products[i] + R"("})";
        start(R"({"controllers": [{"slot": 1, )" + settings + R"("drives": [)" + drives + "]}]}");
        discoverSEPs();
    }

    Schema::SEP& sep(unsigned number = 0)
    {
        return deviceWith<Schema::SEP>({{ATTR_NAME_DEVICE_NUMBER, std::to_string(number)}});
    }

    Core::OperationReturn flashProduct(const char* productId, Arguments arguments = {})
    {
        arguments.push_back({ATTR_NAME_PRODUCT_ID, productId});
        return perform(controller(), kFlashSEP, inMemory(image, arguments));
    }

    Core::OperationReturn flashNumbers(std::initializer_list<unsigned> numbers)
    {
        Arguments arguments;
        for (const unsigned number : numbers)
            arguments.push_back({ATTR_NAME_UNIQUE_ID, sep(number).GetUniqueId()});
        return perform(controller(), kFlashSEP, inMemory(image, arguments));
    }

    std::vector<unsigned> receivers(const Sim::CommandFilter& filter)
    {
        std::vector<unsigned> numbers;
        for (const Sim::CommandRecord& command : commands(filter))
            numbers.push_back(command.unit);
        return numbers;
    }

    std::vector<unsigned> activated() { return receivers(writeBuffer(0x0F)); }

    /// What an operation would have to wait for, after an activation that it does not wait for itself.
    void awaitRestart() { server().machine().elapsedMicroseconds += Sim::kSepRestartMicroseconds; }

    Common::Bytes image = imageOf(10000);
};

TEST_F(EnclosureFlash, ThePlainDownloadGoesInTheCallersMode)
{
    startWith({"ANY"});
    const auto flash = [&](const char* mode) {
        return perform(
            sep(), OPERATION_WRITE_FLASH_SES_FIRMWARE,
            inMemory(image, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, mode}, {ATTR_NAME_SCSI_WRITE_BUFFER_ID, "5"}}));
    };

    EXPECT_THAT(flash("6"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(flash("239"), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("3B 0E 05 00 00 00 00 10 00 00", "3B 0E 05 00 10 00 00 10 00 00",
                                    "3B 0E 05 00 20 00 00 07 10 00", "3B 0F 00 00 00 00 00 00 00 00"));

    awaitRestart();
    EXPECT_THAT(flash("270"), Succeeds());
    EXPECT_THAT(perform(sep(), OPERATION_WRITE_RESET_SEP), Succeeds());
    awaitRestart();
    EXPECT_THAT(perform(sep(), OPERATION_WRITE_RESET_SEP), HasStatus(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR));

    clearCommands();
    fail(scsi(0x3B), nth(2), kImageRefused);
    EXPECT_THAT(flash("239"), IsFlashError("42"));
    image.clear();
    EXPECT_THAT(flash("7"), Succeeds());
    EXPECT_THAT(cdbs(), SizeIs(2));
}

TEST_F(EnclosureFlash, ARetryIsJudgedByTheAnswerToItsOwnAttempt)
{
    startWith({"ANY"});
    const auto flashWhole = [&] {
        return perform(sep(), OPERATION_WRITE_FLASH_SES_FIRMWARE,
                       inMemory(image, {{ATTR_NAME_SCSI_WRITE_BUFFER_MODE, "5"}}));
    };

    // A full queue brings no sense data; it must not be taken for the unit attention before it.
    fail(writeBuffer(0x05), nth(1), Sim::failed(Sim::kUnitAttention));
    fail(writeBuffer(0x05), nth(2), Sim::failedWithStatus(0x28));
    EXPECT_THAT(flashWhole(), Succeeds());
    EXPECT_THAT(commands(writeBuffer(0x05)), SizeIs(3));
    EXPECT_THAT(server().sleeps(), ElementsAre(50'000));

    // Nor must a lost command, which is not worth repeating.
    clearFaults();
    clearCommands();
    fail(writeBuffer(0x05), nth(1), Sim::failed(Sim::kUnitAttention));
    fail(writeBuffer(0x05), nth(2), Sim::undelivered(EIO));
    EXPECT_THAT(flashWhole(), Has(ATTR_NAME_LOW_LEVEL_STATUS, "5"));
    EXPECT_THAT(commands(writeBuffer(0x05)), SizeIs(2));

    // Unit attentions without end: the first send and ten more.
    clearFaults();
    clearCommands();
    fail(writeBuffer(0x05), kAlways, Sim::failed(Sim::kUnitAttention));
    EXPECT_THAT(flashWhole(), Has(ATTR_NAME_SCSI_SENSE_KEY, "6"));
    EXPECT_THAT(commands(writeBuffer(0x05)), SizeIs(11));
}

TEST_F(EnclosureFlash, OldControllerFirmwareIsTurnedAway)
{
    const std::tuple<std::string, std::string, bool> rows[] = {
        {"LOMBRAK", "1.72", true},  {"LOMBRAK", "1.71", false}, {"ROVENTA", "1.94", true},
        {"ROVENTA", "1.93", false}, {"OLMATH", "9.00", false},
    };
    for (const auto& [model, version, passes] : rows) {
        startWith({"ANY"}, R"("model": ")" + model + R"(", "firmware": ")" + version + R"(", )");
        for (const char* operation : {kFlashSEP, OPERATION_WRITE_FLASH_SES_FIRMWARE, OPERATION_WRITE_RESET_SEP})
            EXPECT_EQ(availability(sep(), operation).GetUnavailableReason(),
                      passes ? "" : ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE)
                << model << version << operation;
    }
}

TEST_F(EnclosureFlash, OnlyFlashableProcessorsAreOffered)
{
    startWith({"BESKOLM", "PENDRAL", "PENDRAL", "ANY", "ZIMBRAK"});
    Schema::capabilityMask().m_EnableAnySEPFlash = false;
    Operations::minimumFirmwareTable()[PRODUCT_ID_PENDRAL] = 1.0F;
    simDevice(2).firmware = "0.99";
    reenumerate();

    EXPECT_THAT(availability(sep(1), kFlashSEP), IsAvailable());
    EXPECT_THAT(availability(sep(2), kFlashSEP),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION));
    EXPECT_THAT(availability(sep(3), kFlashSEP), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE));
    EXPECT_THAT(availability(sep(4), OPERATION_WRITE_RESET_SEP),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET));

    const auto offer = capability(controller(), kFlashSEP);
    const auto products = offer->findClass(ATTR_NAME_PRODUCT_ID);
    EXPECT_THAT(products->instanceValues(), ElementsAre(PRODUCT_ID_BESKOLM, PRODUCT_ID_ZIMBRAK, "UNKNOWN"));
    EXPECT_THAT(products->findInstance(PRODUCT_ID_BESKOLM)->Children(), SizeIs(2));
    EXPECT_THAT(*offer->findClass(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE), Has(ATTR_NAME_MAXIMUM_VALUE, "3"));

    // The one that is too old is reported, and does not hold the other back.
    EXPECT_THAT(
        failuresIn(flashProduct(PRODUCT_ID_PENDRAL)),
        ElementsAre(AllOf(HasStatus(ATTR_VALUE_STATUS_FAILURE), Has(ATTR_NAME_UNIQUE_ID, sep(2).GetUniqueId()))));
    EXPECT_THAT(activated(), ElementsAre(1));
}

TEST_F(EnclosureFlash, OneProcessorIsFlashedFromAFileAndReset)
{
    startWith({"ANY"});
    const TemporaryDirectory directory;
    const std::string file = directory.write("sep.bin", Common::ByteView(image).rawText());

    EXPECT_THAT(perform(sep(), kFlashSEP, {{ATTR_NAME_FIRMWARE_FILE_NAME, file}}), Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x98, 0x3B, 0x3B, 0x3B, 0x3B, 0x99));
    EXPECT_THAT(server().sleeps(), ElementsAre(50'000, 50'000, Sim::kSepRestartMicroseconds));
    EXPECT_TRUE(downloadOf(0).image == image);

    EXPECT_THAT(perform(sep(), kFlashSEP, inMemory(image, {{ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE}})),
                Succeeds());
    EXPECT_TRUE(downloadOf(0).deferred);
}

// The controller's pause and resume around the flash do not decide it, but one that the controller refuses is noted for
// the caller to say; a pause only where the flash went on without it, since a processor whose image was refused keeps
// its firmware as it was.
TEST_F(EnclosureFlash, ARefusedPauseOrResumeOfTheControllerIsNotedAndTheFlashGoesOn)
{
    using Operations::LeftUndone;
    using Operations::UndonePart;
    struct Row {
        std::uint8_t refused;
        bool isImageRefused;
        std::vector<LeftUndone> noted;
    };
    const Row rows[] = {{0x98, false, {{UndonePart::BackgroundActivityNotPaused}}},
                        {0x99, false, {{UndonePart::BackgroundActivity}}},
                        {0x98, true, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.refused);
        startWith({"ANY"});
        static_cast<void>(Operations::takeLeftUndone());
        fail(bmic(row.refused));
        if (row.isImageRefused)
            fail(scsi(0x3B), kAlways, kImageRefused);
        const Core::OperationReturn result = perform(sep(), kFlashSEP, inMemory(image));
        EXPECT_EQ(result.IsSuccess(), !row.isImageRefused);
        EXPECT_EQ(downloadOf(0).image == image, !row.isImageRefused);
        EXPECT_EQ(Operations::takeLeftUndone(), row.noted);
    }
}

TEST_F(EnclosureFlash, AProcessorIsKnownAgainByItsAddressOrItsPlace)
{
    struct Row {
        const char* product;
        const char* revision;
        std::uint8_t newAddressEnd; ///< It was 0xFC.
        bool staysInPlace;
        bool isFound;
    };
    const Row rows[] = {
        {"ANY", "1.00", 0xFC, false, true},      {"ANY", "1.00", 0x11, true, false},
        {"PENDRAL", "1.00", 0x11, true, true},   {"PENDRAL", "1.00", 0x11, false, false},
        {"UNDRASK", "1.00", 0x11, false, true},  {"WELKARN", "1.42", 0x04, false, true},
        {"WELKARN", "1.50", 0x04, false, false}, {"WELKARN", "1.50", 0xF4, false, true},
    };
    const auto record = Common::bytesOfText("S1030000FC\r\n");
    for (const Row& row : rows) {
        startWith({row.product});
        simDevice(0).firmware = row.revision;
        simDevice(0).sasAddress = {0x50, 1, 2, 3, 4, 5, 6, 0xFC};
        downloadOf(0).returnsWithAddress = {0x50, 1, 2, 3, 4, 5, 6, row.newAddressEnd};
        downloadOf(0).returnsWithNumber = 7;
        if (!row.staysInPlace)
            patch(bmicForDrive(0x15, 7), 114, {9});

        EXPECT_EQ(
            perform(sep(), kFlashSEP, inMemory(record.data(), record.size())).GetValueFor(ATTR_NAME_ADDITIONAL_STATUS),
            row.isFound ? "" : kLost)
            << "row " << &row - rows;
        EXPECT_THAT(activated(), SizeIs(1));
    }
}

TEST_F(EnclosureFlash, TwoFailedIdentifiesDoNotMakeAMatch)
{
    startWith({"ANY"});
    ASSERT_THAT(availability(sep(), kFlashSEP), IsAvailable());
    fail(bmic(0x15));
    EXPECT_THAT(perform(sep(), kFlashSEP, inMemory(image)), IsFlashError(kLost));
}

TEST_F(EnclosureFlash, ACandidateThatCannotBeIdentifiedEndsTheSearch)
{
    startWith({"ANY", "ANY"});
    fail(bmicForDrive(0x15, 0));
    EXPECT_THAT(failuresIn(flashNumbers({1})), ElementsAre(IsFlashError(kLost)));
    EXPECT_THAT(activated(), ElementsAre(1));
}

TEST_F(EnclosureFlash, AnUnsoundRequestDownloadsNothing)
{
    startWith({"VIRMOTH", "ZIMBRAK"});
    EXPECT_THAT(perform(controller(), kFlashSEP), IsMissing(ATTR_NAME_UNIQUE_ID));
    EXPECT_THAT(flashProduct(PRODUCT_ID_RW48), IsInvalid(ATTR_NAME_PRODUCT_ID));
    EXPECT_THAT(flashProduct("UNKNOWN", {{ATTR_NAME_UNIQUE_ID, "nobody"}}), IsInvalid(ATTR_NAME_UNIQUE_ID));
    EXPECT_THAT(flashProduct(PRODUCT_ID_VIRMOTH, {{ATTR_NAME_UNIQUE_ID, "nobody"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION));
    EXPECT_THAT(flashNumbers({0, 1}), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION));
    EXPECT_THAT(perform(sep(), kFlashSEP, inMemory(this, (16 << 20) + 1)), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(cdbs(), IsEmpty());

    // A record that is no record, or one cut short: the whole text is checked before any of it is sent.
    for (const char* text : {"S1030000FC\r\nX1030000FC\r\n", "S1030000FC\r\nS1FF0000"}) {
        clearCommands();
        const auto badRecords = Common::bytesOfText(text);
        EXPECT_THAT(perform(sep(), kFlashSEP, inMemory(badRecords.data(), badRecords.size())),
                    HasStatus(ATTR_VALUE_STATUS_FAILURE))
            << text;
        EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x98, 0x99)) << text;
    }
}

TEST_F(EnclosureFlash, EachProcessorGetsTheImageFormOfItsOwnProduct)
{
    startWith({"VIRMOTH", "ANY"});
    std::string records;
    for (int i = 0; i < 600; ++i)
        records += "S1030000FC\r\n";
    image.assign(records.begin(), records.end());

    // Selected last, the generic SEP decides the run, but not how the other one takes its image.
    EXPECT_THAT(flashNumbers({0, 1}), Succeeds());
    EXPECT_THAT(cdbs(writeBuffer(0x0E, 0)), ElementsAre("3B 0E 00 00 00 00 00 1C 20 00"));
    EXPECT_THAT(cdbs(writeBuffer(0x0E, 1)),
                ElementsAre("3B 0E 00 00 00 00 00 10 00 00", "3B 0E 00 00 10 00 00 0C 20 00"));
    EXPECT_THAT(activated(), ElementsAre(0, 1));
}

TEST_F(EnclosureFlash, AfterAHardFailureASerialRunDownloadsButResetsNoMore)
{
    startWith({"ANY", "ANY", "ANY"});
    fail(writeBuffer(0x0E, 1));

    EXPECT_THAT(failuresIn(flashNumbers({2, 0, 1})), ElementsAre(Has(ATTR_NAME_UNIQUE_ID, sep(1).GetUniqueId())));
    EXPECT_THAT(receivers(writeBuffer(0x0E)), ElementsAre(0, 0, 0, 1, 2, 2, 2));
    EXPECT_THAT(activated(), ElementsAre(0));
}

TEST_F(EnclosureFlash, TheProductDecidesTheMethodAndTheOrder)
{
    startWith({"ZIMBRAK", "ZIMBRAK", "RW48"});
    flashProductTable()[PRODUCT_ID_RW48].method = Operations::FlashMethod::Mode7;
    image.resize(100);

    EXPECT_THAT(flashProduct(PRODUCT_ID_ZIMBRAK), Succeeds());
    EXPECT_THAT(flashProduct(PRODUCT_ID_RW48), Succeeds());
    EXPECT_THAT(receivers(writeBuffer(0x0E)), ElementsAre(1, 0));
    EXPECT_THAT(receivers(writeBuffer(0x07)), ElementsAre(2));
    EXPECT_THAT(activated(), IsEmpty());
}

TEST_F(EnclosureFlash, ChainedProcessorsAreFlashedFromTheLastBox)
{
    struct Row {
        std::vector<unsigned> boxes; ///< Of SEP 0, 1, ...
        std::vector<unsigned> order;
    };
    const Row rows[] = {
        {{1, 3, 2}, {1, 2, 0}}, {{4, 4}, {1, 0}}, // Equal neighbours are exchanged too.
    };
    image.resize(100);
    for (const Row& row : rows) {
        startWith(std::vector<std::string>(row.boxes.size(), "ZIMBRAK"));
        for (unsigned number = 0; number < row.boxes.size(); ++number)
            simDevice(number).box = row.boxes[number];
        reenumerate();

        EXPECT_THAT(flashProduct(PRODUCT_ID_ZIMBRAK), Succeeds());
        EXPECT_EQ(receivers(writeBuffer(0x0E)), row.order) << "row " << &row - rows;
    }
}

TEST_F(EnclosureFlash, AProcessorIsLookedForOnlyAfterItsRestart)
{
    startWith({"ANY"});
    image.resize(100);
    const auto flashWaiting = [&](const char* seconds) {
        return flashProduct(PRODUCT_ID_GENERIC_SEP, {{ATTR_NAME_RESCAN_DELAY, seconds}});
    };

    EXPECT_THAT(flashWaiting("135"), Succeeds());
    EXPECT_THAT(failuresIn(flashWaiting("134")), ElementsAre(IsFlashError(kLost)));
}

TEST_F(EnclosureFlash, AnOlderControllerIsToldToScanAfterTheWait)
{
    startWith({"BESKOLM"}, R"("model": "LOMBRAK", "firmware": "2.00", )");
    image.resize(100);

    EXPECT_THAT(flashProduct(PRODUCT_ID_BESKOLM, {{ATTR_NAME_RESCAN_DELAY, "5000000"}}), Succeeds());
    EXPECT_THAT(server().sleeps(), ElementsAre(2'000'000, 5'000'000'000'000));
    EXPECT_THAT(commands({.opcode = 0x02}), SizeIs(1));
}

TEST_F(EnclosureFlash, BelowAnAdapterEachDeviceIsPausedByItself)
{
    start(R"({"adapters": [{"drives": [{"kind": "expander"}, {"kind": "sep"},
                                       {"port": "1I", "box": 1, "bay": 1, "blocks": 4000}]}]})");
    discoverSEPs();
    image.resize(100);

    EXPECT_THAT(perform(device<Schema::HostBusAdapter>(), kFlashSEP,
                        inMemory(image, {{ATTR_NAME_PRODUCT_ID, PRODUCT_ID_GENERIC_SEP}})),
                Succeeds());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x31, 0x3B, 0x3B, 0x32));

    fail(writeBuffer(0x0E), kAlways, kImageRefused);
    EXPECT_THAT(perform(device<Schema::SEP>(), kFlashSEP, inMemory(image)), IsFlashError("42"));

    const auto pause = [&](Core::Device& target) {
        return perform(target, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE,
                       {{ATTR_NAME_BACKGROUND_ACTIVITY_STATE, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE}});
    };
    EXPECT_THAT(pause(device<Schema::NonKorvanePhysicalDrive>()), Succeeds());
    fail({.protocol = Sim::Protocol::Csmi, .opcode = 0x31});
    EXPECT_THAT(pause(device<Schema::SEP>()), HasStatus(ATTR_VALUE_STATUS_FAILURE));

    // Only a CSMI adapter carries downloads; a reset goes whatever the adapter. No firmware gate applies below one.
    for (const char* operation : {kFlashSEP, OPERATION_WRITE_FLASH_SES_FIRMWARE, OPERATION_WRITE_RESET_SEP})
        EXPECT_THAT(availability(device<Schema::SEP>(), operation), IsAvailable()) << operation;
    device<Schema::HostBusAdapter>().SetAttribute(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA);
    for (const char* operation : {kFlashSEP, OPERATION_WRITE_FLASH_SES_FIRMWARE})
        EXPECT_THAT(availability(device<Schema::SEP>(), operation),
                    IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE))
            << operation;
    EXPECT_THAT(availability(device<Schema::SEP>(), OPERATION_WRITE_RESET_SEP), IsAvailable());
}

TEST_F(EnclosureFlash, ABackplaneGetsItsImageInOneCommand)
{
    start(R"({"controllers": [{"slot": 1, "enclosures": [{"port": "1I", "box": 1, "backplaneFirmware": 3}],
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}]}]})");
    auto& enclosure = device<Schema::StorageEnclosure>();
    ASSERT_THAT(availability(enclosure, OPERATION_WRITE_FLASH_BACKPLANE_PIC), IsAvailable());

    struct Row {
        const char* boxIndex; ///< Null: none is known.
        std::size_t size;
        const char* cdb;
        unsigned box;
    };
    const Row rows[] = {
        {"258", 100, "27 00 02 02 00 00 6C 00 64 00", 2}, // Only the low byte of the index reaches the controller.
        {nullptr, 0, "27 00 00 02 00 00 6C 00 00 00", 0},
    };
    for (const Row& row : rows) {
        if (row.boxIndex)
            enclosure.SetAttribute(ATTR_NAME_BOX_INDEX, row.boxIndex);
        else
            enclosure.RemoveAttribute(ATTR_NAME_BOX_INDEX);
        image = imageOf(row.size);
        clearCommands();

        EXPECT_THAT(perform(enclosure, OPERATION_WRITE_FLASH_BACKPLANE_PIC, inMemory(image)), Succeeds());
        EXPECT_THAT(cdbs(), ElementsAre(row.cdb));
        EXPECT_TRUE(simController().state<Sim::ModuleImages>().backplanes[row.box] == image) << row.cdb;
    }

    // Its length must fit the two bytes of the command block.
    clearCommands();
    EXPECT_THAT(perform(enclosure, OPERATION_WRITE_FLASH_BACKPLANE_PIC, inMemory(this, 65536)),
                IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(cdbs(), IsEmpty());
}

/// What became of a signal that came during a flash: the number of the last command served when it was taken.
std::atomic<unsigned> g_lastServed{0};
std::atomic<unsigned> g_servedWhenTaken{0};

void noteTaken(int /*signalNumber*/)
{
    g_servedWhenTaken = g_lastServed.load();
}

// A signal at any command of a flash, sent to the process as another process sends it, waits until the controller's own
// work is resumed. One that comes before a processor's download has begun leaves its firmware as it was, and that of
// every processor after it: the flash fails for them. A download that has begun ends whole, and takes effect, whatever
// became of the others.
TEST_F(EnclosureFlash, ASignalWaitsForTheResumeAndStopsTheDownloadsNotBegun)
{
    struct sigaction taking = {};
    taking.sa_handler = noteTaken;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &taking, &before), 0);

    struct Case {
        const char* name;
        std::function<Core::OperationReturn()> flash;
        bool isAtOnce = false; ///< Each job asks for itself, on its own thread, so either may have begun.
    };
    const Case cases[] = {
        {"one processor", [&] { return perform(sep(0), kFlashSEP, inMemory(image)); }},
        {"two in turn",
         [&] {
             return flashNumbers({0, 1});
         }},
        {"two at once",
         [&] {
             return flashProduct(PRODUCT_ID_GENERIC_SEP, {{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL}});
         },
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        startWith({"ANY", "ANY"});
        ASSERT_THAT(row.flash(), Succeeds());
        const std::vector<Sim::CommandRecord> whole = commands();
        const auto pause = std::ranges::find(whole, std::uint8_t{0x98}, &Sim::CommandRecord::opcode);
        ASSERT_NE(pause, whole.end());

        const auto isOfAKind = [](const Sim::CommandRecord& one, const Sim::CommandRecord& other) {
            return one.opcode == other.opcode && one.unit == other.unit;
        };
        for (auto signalled = pause; signalled != whole.end(); ++signalled) {
            // Amid commands of its kind, such as the chunks of one download, a signal does what it does at their ends.
            if (signalled != pause && std::next(signalled) != whole.end() && isOfAKind(*signalled, *(signalled - 1)) &&
                isOfAKind(*signalled, *std::next(signalled)))
                continue;
            SCOPED_TRACE(signalled->number);
            startWith({"ANY", "ANY"});
            g_servedWhenTaken = 0;
            server().onCommand = [](const Sim::CommandRecord& command) { g_lastServed = command.number; };
            Sim::Injection signalling;
            signalling.filter.where = [number = signalled->number](const Sim::CommandRecord& command) {
                return command.number == number;
            };
            signalling.afterwards = [](auto&&...) { ::kill(::getpid(), SIGUSR1); };
            server().inject(std::move(signalling));

            const Core::OperationReturn result = row.flash();
            const std::vector<Sim::CommandRecord> writes = commands(anyWrite());
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes.back().opcode, 0x99);
            EXPECT_GE(g_servedWhenTaken.load(), writes.back().number);

            bool isAnyLeft = false;
            for (unsigned number = 0; number < 2; ++number) {
                const auto begun = std::ranges::find_if(whole, [&](const Sim::CommandRecord& command) {
                    return command.opcode == 0x3B && command.unit == number;
                });
                if (begun == whole.end())
                    continue;
                const bool isWhole = downloadOf(number).image == image;
                if (!row.isAtOnce) {
                    EXPECT_EQ(isWhole, begun <= signalled) << number;
                }
                EXPECT_TRUE(isWhole || receivers(writeBuffer(0x0E, number)).empty()) << number;
                EXPECT_EQ(isWhole, receivers(writeBuffer(0x0F, number)).size() == 1) << number;
                isAnyLeft = isAnyLeft || !isWhole;
            }
            EXPECT_EQ(result.IsSuccess(), !isAnyLeft);
        }
    }
    ASSERT_EQ(::sigaction(SIGUSR1, &before, nullptr), 0);
}

struct EnclosureFlashThreads : EnclosureFlash {
    EnclosureFlashThreads()
    {
        startWith(std::vector<std::string>(10, "ANY"));
        setCommandCacheEnabled(true);
        setDefaultCacheFlag(true);
        reenumerate();
    }

    Core::OperationReturn flashInBatchesOfFour()
    {
        return flashProduct(PRODUCT_ID_GENERIC_SEP, {{ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                                                     {ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, "4"}});
    }
};

TEST_F(EnclosureFlashThreads, BatchesFollowOneAnotherAndAllAreResetTogether)
{
    ASSERT_TRUE(isDeviceCacheEnabled(controller().ConcreteSCSIDevice::getDescriptor()));
    EXPECT_THAT(flashInBatchesOfFour(), Succeeds());

    for (unsigned number = 0; number < 10; ++number)
        EXPECT_TRUE(downloadOf(number).image == image) << number;
    EXPECT_TRUE(std::ranges::is_sorted(receivers(writeBuffer(0x0E)), {}, [](unsigned number) { return number / 4; }));
    EXPECT_THAT(activated(), SizeIs(10));
    EXPECT_THAT(server().sleeps(), Contains(Sim::kSepRestartMicroseconds).Times(1));
    EXPECT_THAT(cdbs(bmic(0x98)), ElementsAre("27 00 00 00 00 01 98 00 00 00"));
    EXPECT_THAT(cdbs(bmic(0x99)), ElementsAre("27 00 00 00 00 00 99 00 00 00"));
    EXPECT_THAT(commands({.opcode = 0x02}), IsEmpty()); // This controller finds the SEPs again by itself.
}

TEST_F(EnclosureFlashThreads, EveryWorkerReportsItsProgressInTheLog)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(Operations::kFlashLog, log);
    EXPECT_THAT(flashInBatchesOfFour(), Succeeds());
    Common::DebugLog::clearSinks();

    const std::string text = log->getBuffer();
    const auto count = [&](const std::string& line) {
        std::size_t found = 0;
        for (std::size_t at = text.find("] " + line + "\n"); at != std::string::npos;
             at = text.find("] " + line + "\n", at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("Parallel flash started"), 1U);
    for (unsigned box = 1; box <= 10; ++box) {
        const std::string place = "SEP at 1I:" + std::to_string(box);
        EXPECT_EQ(count("Flash succeeded (Mode E) : " + place), 1U) << place;
        EXPECT_EQ(count("Reset succeeded (Mode F) : " + place), 1U) << place;
    }
    EXPECT_EQ(count("Discovery succeeded"), 10U);
}

TEST_F(EnclosureFlashThreads, AJobThatGetsNoThreadRunsOnTheCallingOne)
{
    server().machine().state<Sim::HostSettings>().threadsRefused = true;
    EXPECT_THAT(flashInBatchesOfFour(), Succeeds());
    for (unsigned number = 0; number < 10; ++number)
        EXPECT_TRUE(downloadOf(number).image == image) << number;
    EXPECT_THAT(activated(), SizeIs(10));
}

TEST_F(EnclosureFlashThreads, AProcessorNamedTwiceIsFlashedOnce)
{
    const Arguments arguments = {{ATTR_NAME_UNIQUE_ID, sep(3).GetUniqueId()},
                                 {ATTR_NAME_UNIQUE_ID, sep(4).GetUniqueId()},
                                 {ATTR_NAME_UNIQUE_ID, sep(3).GetUniqueId()},
                                 {ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL}};
    EXPECT_THAT(perform(controller(), kFlashSEP, inMemory(image, arguments)), Succeeds());
    EXPECT_THAT(receivers(writeBuffer(0x0E)), UnorderedElementsAre(3, 3, 3, 4, 4, 4));
    EXPECT_THAT(activated(), ElementsAre(3, 4));
}

TEST_F(EnclosureFlashThreads, OnlyTheProcessorThatDoesNotReturnIsReported)
{
    downloadOf(3).neverReturns = true;
    downloadOf(5).returnsWithNumber = 20;
    EXPECT_THAT(failuresIn(flashInBatchesOfFour()),
                ElementsAre(AllOf(IsFlashError(kLost), Has(ATTR_NAME_UNIQUE_ID, sep(3).GetUniqueId()))));
}

TEST_F(EnclosureFlashThreads, ARefusedImageStopsEveryResetUnlessTheProductWantsIt)
{
    fail(writeBuffer(0x0E, 6), kAlways, kImageRefused);
    EXPECT_THAT(failuresIn(flashInBatchesOfFour()), ElementsAre(IsFlashError("42")));
    EXPECT_THAT(activated(), IsEmpty());
    EXPECT_THAT(cdbs(bmic(0x99)), SizeIs(1));

    flashProductTable()[PRODUCT_ID_GENERIC_SEP].resetAfterFlashError = true;
    EXPECT_THAT(failuresIn(flashInBatchesOfFour()), ElementsAre(IsFlashError("42")));
    EXPECT_THAT(activated(), SizeIs(10));
}

} // namespace
