#include "os/rom/boot_order.h"
#include "os/rom/boot_records.h"
#include "os/rom/efi_variables.h"
#include "os/rom/health_library.h"
#include "os/rom/rom_variables.h"

#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

using namespace Core::SysMod;
using Common::Bytes;
using testing::ElementsAre;

namespace {

class Rom : public Testing::SimulatedServerTest {
protected:
    static constexpr std::uint32_t kId = 0x76581A0E;

    /// One record for each slot; slot 0 stands for the record that stays second.
    void installBootRecords(const Bytes& slots)
    {
        install(Sim::Machine{});
        host().healthLibrary = "3.0";
        Bytes& table = host().romVariables["ZLHORD"];
        for (const std::uint8_t slot : slots) {
            const BootRecord record{slot ? kId : kSpecialBootKey, slot, 0, 0, 0};
            table.insert(table.end(), Common::bytesOf(record).begin(), Common::bytesOf(record).end());
        }
    }

    Bytes storedSlots()
    {
        const Bytes table = host().romVariables["ZLHORD"];
        Bytes slots;
        for (std::size_t offset = 4; offset < table.size(); offset += 8)
            slots.push_back(table[offset]);
        return slots;
    }
};

TEST_F(Rom, AUefiHostHasOnlyTheControllerVariableAndNeverCreatesIt)
{
    host().uefi = true;
    host().healthLibrary = "3.0";
    host().romVariables["ZLHORD"] = {1};
    EXPECT_FALSE(isRomVariableLibraryAvailable());
    EXPECT_FALSE(readRomVariable("ZLHORD", 1));
    EXPECT_FALSE(writeRomVariable("ZLHRRAC", Bytes{1}));

    host().uefiVariables["RaidConfig"] = Bytes(40, 9);
    EXPECT_EQ(readRomVariable("ZLHRRAC", 1), Bytes{9});
    EXPECT_FALSE(writeRomVariable("ZLHRRAC", Bytes(41)));
    ASSERT_TRUE(writeRomVariable("ZLHRRAC", Bytes{1}));
    Bytes expected(40);
    expected[0] = 1;
    EXPECT_EQ(host().uefiVariables["RaidConfig"], expected);
}

TEST_F(Rom, AUefiVariableOfAnImpossibleSizeIsRefused)
{
    host().uefi = true;
    for (const std::size_t fileSize : {3, 45}) {
        host().files["/sys/firmware/efi/efivars/RaidConfig-76580001-5d1c-4e0b-9a37-52616964436f"].assign(fileSize, 7);
        EfiVariable variable{"RaidConfig", kMakerVendorGuid, 0, Bytes(40)};
        EXPECT_EQ(readEfiVariable(variable), EfiStatus::InvalidParameter);
        EXPECT_FALSE(readRomVariable("ZLHRRAC", 1));
    }
}

TEST_F(Rom, AUefiVariableIsDeletedOnlyWhereItExists)
{
    host().uefi = true;
    host().uefiVariables["RaidConfig"] = Bytes(40, 9);
    const EfiVariable variable{"RaidConfig", kMakerVendorGuid, 0, {}};
    EXPECT_EQ(deleteEfiVariable(variable), EfiStatus::Success);
    EXPECT_FALSE(readRomVariable("ZLHRRAC", 1));
    EXPECT_EQ(deleteEfiVariable(variable), EfiStatus::AccessDenied);
}

TEST_F(Rom, BothGenerationsOfTheHealthLibraryDeliverTheStoredLength)
{
    EXPECT_FALSE(isRomVariableLibraryAvailable());
    for (const char* version : {"2.1", "3"}) {
        install(Sim::Machine{});
        host().healthLibrary = version;
        host().romVariables["X"] = {0, 0xFF, 5, 0};
        EXPECT_EQ(readRomVariableThroughLibrary("X", 0), (Bytes{0, 0xFF, 5, 0}));
        EXPECT_TRUE(writeRomVariableFromText("X", "0x00ff", 9));
        EXPECT_THAT(host().romVariables["X"], ElementsAre(0, 0xFF));
        EXPECT_FALSE(writeRomVariableFromText("ABSENT", "text", 4));
    }
}

TEST_F(Rom, MakingAControllerFirstKeepsEveryOtherRecord)
{
    const std::tuple<Bytes, std::uint8_t, Bytes> cases[] = {
        {{1, 2, 3, 4, 5}, 5, {5, 1, 2, 3, 4}}, {{1, 0, 3, 4}, 4, {4, 0, 1, 3}}, {{1, 2}, 1, {1, 2}}};
    for (const auto& [before, slot, after] : cases) {
        installBootRecords(before);
        EXPECT_TRUE(BootUtils::makeFirstRecord(slot, kId));
        EXPECT_EQ(storedSlots(), after);
        EXPECT_FALSE(BootUtils::makeFirstRecord(9, kId));
    }
}

TEST_F(Rom, TheKeyOfTheFirstRecordIsWrittenInDecimal)
{
    installBootRecords({3, 1});
    EXPECT_EQ(BootUtils::firstRecordKeyText(), "1985485326");
    installBootRecords({0, 1});
    EXPECT_EQ(BootUtils::firstRecordKeyText(), "1985609727");
}

TEST_F(Rom, ARecordIsAddedOnlyWhereItCanBeStored)
{
    EXPECT_FALSE(BootUtils::addRecord(kId, 2, 3, 0)); // This host has no ROM variables.
    EXPECT_FALSE(BootUtils::makeFirstRecord(2, kId));

    installBootRecords(Bytes(32, 1));
    EXPECT_FALSE(BootUtils::addRecord(kId, 2, 3, 0));

    installBootRecords({});
    EXPECT_EQ(BootUtils::addRecord(kId, 2, 3, 4), 0U);
    EXPECT_THAT(host().romVariables["ZLHORD"], ElementsAre(0x76, 0x58, 0x1A, 0x0E, 2, 3, 4, 1));
    EXPECT_EQ(BootUtils::addRecord(kId, 5, 3, 4), 1U);
    EXPECT_TRUE(BootUtils::clearLastRecord());
    EXPECT_THAT(storedSlots(), ElementsAre(2, 0));
}

TEST_F(Rom, TheChosenBootDeviceMovesToTheFront)
{
    host().healthLibrary = "3.0";
    host().bootDevices = {{3, "CD"}, {2, "Disk"}, {7, "Odd"}};
    host().romVariables["ZLHIPL"] = {0, 0xFF, 2, 1};

    EXPECT_FALSE(BootOrder::setFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_USB"));
    ASSERT_TRUE(BootOrder::setFirstBootDevice("ATTR_VALUE_BOOT_DEVICE_ORDER_HD"));
    EXPECT_THAT(host().romVariables["ZLHIPL"], ElementsAre(1, 0, 0xFF, 2));
    EXPECT_THAT(BootOrder::getBootDevices(),
                ElementsAre("ATTR_VALUE_BOOT_DEVICE_ORDER_HD", "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM",
                            "ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE"));
}

} // namespace
