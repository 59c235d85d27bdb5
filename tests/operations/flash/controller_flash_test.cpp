#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"
#include "sim/bmic/controller/background.h"
#include "sim/bmic/flash/state.h"
#include "sim/drivers/csmi.h"
#include "tests/operations/flash/flash_fixture.h"
#include "tests/support/temporary_directory.h"

using namespace Testing;
using namespace testing;
using namespace Interface::Vocabulary;

namespace {

constexpr const char* kFlashController = OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;

struct ControllerFlash : FlashTest {
    ControllerFlash() { start(machineWithDrives(1)); }

    Sim::ControllerFlash& flashState() { return simController().state<Sim::ControllerFlash>(); }

    TemporaryDirectory directory;
};

TEST_F(ControllerFlash, AFileGoesInSegmentsWhileBackgroundActivityIsPaused)
{
    const auto image = imageOf(40000);
    const std::string file = directory.write("fw.bin", Common::ByteView(image).rawText());

    EXPECT_THAT(perform(controller(), kFlashController, {{ATTR_NAME_FIRMWARE_FILE_NAME, file}}), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("27 00 00 00 00 00 98 00 00 00", "27 00 00 00 00 00 D3 00 00 00",
                                    "27 00 00 00 03 01 D2 40 00 00", "27 00 00 00 03 02 D2 40 00 00",
                                    "27 00 00 00 03 03 D2 1C 40 00", "27 00 00 00 00 00 F7 00 00 00",
                                    "27 00 00 00 00 00 99 00 00 00"));
    EXPECT_TRUE(flashState().image == image);
}

TEST_F(ControllerFlash, SegmentNumbersAboveAByteAreInterleavedWithTheCount)
{
    const auto image = imageOf(300 * 16384);

    const Arguments arguments = inMemory(
        image, {{ATTR_NAME_WEMBA, ATTR_VALUE_WEMBA_ENABLE}, {ATTR_NAME_FIRMWARE_FILE_NAME, directory.path("absent")}});

    EXPECT_THAT(perform(controller(), kFlashController, arguments), Succeeds()) << "the memory goes before a file";
    EXPECT_EQ(cdbs(bmic(0xD2)).at(4), "27 00 01 00 2C 05 D2 40 00 00");
    EXPECT_THAT(cdbs(bmic(0xF7)), ElementsAre("27 00 00 00 00 02 F7 00 00 00"));
    EXPECT_TRUE(flashState().image == image);
}

TEST_F(ControllerFlash, OnlyAPlainFlashFromMemoryIsGivenAMinute)
{
    const auto image = imageOf(100);
    const std::string file = directory.write("fw.bin", Common::ByteView(image).rawText());
    for (const auto& driver : {"vxkv", "zciss"}) {
        start(R"({"controllers": [{"slot": 1, "driver": ")" + std::string(driver) + "\"}]}");
        EXPECT_THAT(perform(controller(), kFlashController, {{ATTR_NAME_FIRMWARE_FILE_NAME, file}}), Succeeds());
        EXPECT_THAT(perform(controller(), kFlashController, inMemory(image)), Succeeds());
        EXPECT_THAT(
            perform(controller(), kFlashController, inMemory(image, {{ATTR_NAME_WEMBA, ATTR_VALUE_WEMBA_ENABLE}})),
            Succeeds());

        const auto usual = commands(bmic(0x98)).at(0).timeoutMilliseconds;
        std::vector<unsigned> timeouts;
        for (const Sim::CommandRecord& flash : commands(bmic(0xF7)))
            timeouts.push_back(flash.timeoutMilliseconds);
        // The usual timeout is the driver's default, which can itself be a minute.
        EXPECT_THAT(timeouts, ElementsAre(usual, AllOf(Ge(60'000U), Lt(61'000U), Ne(usual)), usual)) << driver;
    }
}

TEST_F(ControllerFlash, ARefusedSegmentIsNotFlashedAndTheNextRunStartsAfresh)
{
    const auto image = imageOf(40000);
    fail(bmic(0xD2), nth(2), Sim::failed(Sim::kCommandSequenceError));

    EXPECT_THAT(perform(controller(), kFlashController, inMemory(image)),
                HasStatus(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR));
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(0x98, 0xD3, 0xD2, 0xD2, 0x99));

    fail(bmic(0x99));
    EXPECT_THAT(perform(controller(), kFlashController, inMemory(image)), Succeeds());
    EXPECT_TRUE(flashState().image == image);
}

TEST_F(ControllerFlash, NothingIsSentWithoutAUsableImage)
{
    const auto fromFile = [&](const std::string& name) {
        return perform(controller(), kFlashController, {{ATTR_NAME_FIRMWARE_FILE_NAME, name}});
    };
    const auto fromMemory = [&](const void* address, std::size_t size) {
        return perform(controller(), kFlashController, inMemory(address, size));
    };
    const auto isReadError = [](int error) {
        return AllOf(FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR),
                     Has(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, std::to_string(error)));
    };

    EXPECT_THAT(perform(controller(), kFlashController, {{ATTR_NAME_BUFFER_SIZE, "1"}}),
                IsMissing(ATTR_NAME_FIRMWARE_FILE_NAME));
    EXPECT_THAT(fromFile(directory.path("absent")), isReadError(ENOENT));
    EXPECT_THAT(fromFile(directory.path()), isReadError(EISDIR));
    EXPECT_THAT(fromFile(directory.write("empty", "")), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR));
    ASSERT_EQ(truncate(directory.write("huge", "").c_str(), 1'073'725'441), 0);
    EXPECT_THAT(fromFile(directory.path("huge")), IsInvalid(ATTR_NAME_FIRMWARE_FILE_NAME));
    EXPECT_THAT(fromMemory(nullptr, 1), IsInvalid(ATTR_NAME_BUFFER_ADDRESS));
    EXPECT_THAT(fromMemory(this, 1'073'725'441), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(fromMemory(nullptr, 0), Succeeds());
    EXPECT_THAT(cdbs(), IsEmpty());
}

TEST_F(ControllerFlash, BackgroundActivityReportsWhatBecameOfIt)
{
    const auto set = [&](const char* state, Arguments arguments = {}) {
        arguments.push_back({ATTR_NAME_BACKGROUND_ACTIVITY_STATE, state});
        return perform(controller(), OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, arguments);
    };

    EXPECT_THAT(set(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE), Succeeds());
    EXPECT_TRUE(simController().state<Sim::Background>().paused);
    EXPECT_THAT(set("sometimes"), IsInvalid(ATTR_NAME_BACKGROUND_ACTIVITY_STATE));

    fail(bmic(0x99));
    EXPECT_THAT(set(ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE,
                    {{ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE}}),
                HasStatus(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_THAT(cdbs(), ElementsAre("27 00 00 00 00 01 98 00 00 00", "27 00 00 00 00 00 99 00 00 00"));
}

TEST_F(ControllerFlash, BelowAnAdapterBackgroundActivityIsSwitchedPerDeviceThroughCsmi)
{
    start(R"({"adapters": [{"drives": [{"kind": "sep"}, {"port": "1I", "box": 1, "bay": 1, "blocks": 4000}]}],
              "controllers": [{"slot": 3, "drives": [{"kind": "sep"}]}]})");
    discoverSEPs();
    const auto set = [&](Core::Device& target, const char* state) {
        return perform(target, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE,
                       {{ATTR_NAME_BACKGROUND_ACTIVITY_STATE, state}});
    };
    const auto isPaused = [&](std::size_t device) {
        return machine().adapters.at(0).devices.at(device).state<Sim::CsmiActivity>().paused;
    };
    auto& sep = *Core::descendants<Schema::SEP>(device<Schema::HostBusAdapter>().GetSelf()).at(0);
    auto& drive = device<Schema::NonKorvanePhysicalDrive>();

    EXPECT_THAT(set(sep, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE), Succeeds());
    EXPECT_THAT(std::pair(isPaused(0), isPaused(1)), Pair(true, false));
    EXPECT_THAT(set(drive, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE), Succeeds());
    EXPECT_THAT(set(sep, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE), Succeeds());
    EXPECT_THAT(set(drive, "sometimes"), IsInvalid(ATTR_NAME_BACKGROUND_ACTIVITY_STATE));
    EXPECT_THAT(perform(drive, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE),
                IsMissing(ATTR_NAME_BACKGROUND_ACTIVITY_STATE));
    EXPECT_THAT(std::pair(isPaused(0), isPaused(1)), Pair(false, true));

    auto& sepOfController = *Core::descendants<Schema::SEP>(controller().GetSelf()).at(0);
    EXPECT_THAT(availability(sepOfController, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

TEST_F(ControllerFlash, ASoftResetFailsOnlyWhenItIsRefused)
{
    const auto reset = [&] { return perform(controller(), OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER); };
    fail(bmic(0x40), nth(2), Sim::undelivered(EIO));
    fail(bmic(0x40), nth(3));

    EXPECT_THAT(reset(), Succeeds());
    EXPECT_EQ(flashState().softResets, 1U);
    EXPECT_THAT(reset(), Succeeds());
    EXPECT_THAT(reset(), AllOf(HasStatus(ATTR_VALUE_STATUS_FAILURE), Has(ATTR_NAME_SCSI_SENSE_KEY, "4")));
}

TEST_F(ControllerFlash, TheRomIsToggledOnlyWhereThereAreTwo)
{
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE), Succeeds());
    EXPECT_TRUE(flashState().runsOtherRom);

    controller().SetFlag(ATTR_NAME_RECOVERY_ROM_SUPPORTED, false);
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED));
}

struct Nvram : ControllerFlash {
    Core::OperationReturn write(const Common::Bytes& contents, const char* id = "4")
    {
        return perform(controller(), OPERATION_WRITE_FLASH_NVRAM, inMemory(contents, {{ATTR_NAME_BMIC_I2C_ID, id}}));
    }

    Core::OperationReturn readInto(const std::string& file)
    {
        return perform(controller(), OPERATION_READ_NVRAM,
                       {{ATTR_NAME_BMIC_I2C_ID, "4"}, {ATTR_NAME_OUTPUT_FILE_NAME, file}});
    }
};

TEST_F(Nvram, WhatIsWrittenIsVerifiedAndCanBeSaved)
{
    auto contents = imageOf(16);
    EXPECT_THAT(write(contents), Succeeds());
    EXPECT_THAT(readInto(directory.write("nvram", std::string(999, 'x'))), Succeeds());

    EXPECT_THAT(cdbs(bmic(0x46)), ElementsAre("27 00 04 01 00 00 46 00 10 00", "26 00 04 00 00 00 46 00 10 00",
                                              "26 00 04 00 00 00 46 01 00 00"));
    contents.resize(256);
    EXPECT_EQ(directory.read("nvram"), Common::ByteView(contents).rawText());
    EXPECT_THAT(write(imageOf(300)), Succeeds());
}

TEST_F(Nvram, NoFailurePassesForSuccess)
{
    EXPECT_THAT(write(imageOf(16), "8"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(write(imageOf(65536)), IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(cdbs(), IsEmpty());

    simController().state<Sim::Nvram>().corruptsWrites = true;
    EXPECT_THAT(write(imageOf(16)), HasStatus(ATTR_VALUE_STATUS_FAILURE));
    for (const auto& [file, error] : {std::pair{directory.path("absent/nvram"), ENOENT}, {"/dev/full", ENOSPC}})
        EXPECT_THAT(readInto(file), AllOf(HasStatus(ATTR_VALUE_STATUS_FAILURE),
                                          Has(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, std::to_string(error))));
}

TEST_F(Nvram, OnlyOneFamilyHasAnIdThatNeedsNoBaysAndItCannotBeRead)
{
    const auto ids = [&] {
        return capability(controller(), OPERATION_WRITE_FLASH_NVRAM)
            ->findClass(ATTR_NAME_BMIC_I2C_ID)
            ->instanceValues();
    };
    EXPECT_THAT(ids(), ElementsAre("4"));

    start(R"({"controllers": [{"slot": 1, "model": "J34"}]})");
    EXPECT_THAT(ids(), ElementsAre("8"));
    EXPECT_THAT(write(imageOf(4), "8"), Succeeds());
    EXPECT_THAT(availability(controller(), OPERATION_READ_NVRAM),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND));
}

TEST_F(ControllerFlash, EachModuleGetsItsOwnImage)
{
    const auto image = imageOf(4096);
    EXPECT_THAT(availability(controller(), OPERATION_WRITE_FLASH_FBWC),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED));
    EXPECT_THAT(availability(device<Schema::StorageEnclosure>(), OPERATION_WRITE_FLASH_BACKPLANE_PIC),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE));

    start(R"({"controllers": [{"slot": 1, "model": "GUSTRO", "maxPhysicalDrives": 512,
        "enclosures": [{"port": "1I", "box": 1, "backplaneFirmware": 3}],
        "drives": [{"number": 300, "port": "1I", "box": 1, "bay": 1, "blocks": 2099200}]}]})");
    EXPECT_THAT(availability(physicalDrive(300), OPERATION_WRITE_FLASH_DRIVE_QUILLON),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK));
    patch(bmic(0x11), 120, {0x08, 0x06}); // A cache module is supported and installed.
    patch(bmic(0x15), 1863, {1});         // The carrier is genuine.

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_FLASH_FBWC, inMemory(image)), Succeeds());
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_FLASH_FBWC, inMemory(this, 65536)),
                IsInvalid(ATTR_NAME_BUFFER_SIZE));
    EXPECT_THAT(perform(physicalDrive(300), OPERATION_WRITE_FLASH_DRIVE_QUILLON, inMemory(image)), Succeeds());
    auto& enclosure = device<Schema::StorageEnclosure>();
    ASSERT_THAT(availability(enclosure, OPERATION_WRITE_FLASH_BACKPLANE_PIC), IsAvailable());
    enclosure.SetAttribute(ATTR_NAME_BOX_INDEX, "3");
    EXPECT_THAT(perform(enclosure, OPERATION_WRITE_FLASH_BACKPLANE_PIC, inMemory(image)), Succeeds());

    EXPECT_THAT(cdbs(), ElementsAre("27 00 00 00 00 00 6C 10 00 00", "27 00 2C 01 00 00 6C 10 00 01",
                                    "27 00 03 02 00 00 6C 10 00 00"));
    auto& modules = simController().state<Sim::ModuleImages>();
    EXPECT_TRUE(modules.cache == image && modules.carriers[300] == image && modules.backplanes[3] == image);
}

} // namespace
