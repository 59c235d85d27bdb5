#include "os/device_address.h"
#include "os/device_descriptor.h"

#include "common/text.h"

#include <gtest/gtest.h>

using namespace Core::SysMod;

namespace {

DeviceDescriptor withAddress(const char* address, const char* kind = "", const char* route = "")
{
    DescriptorFields fields;
    fields.address = address;
    fields.deviceKind = kind;
    fields.transport = route;
    return joinDescriptor(fields);
}

TEST(Descriptor, FieldsKeepTheirPlacesAndSurplusTextIsDropped)
{
    std::vector<std::string> numbers;
    for (int i = 0; i < 30; ++i)
        numbers.push_back(std::to_string(i));
    const DescriptorFields fields = splitDescriptor(Common::join(numbers, "\r\n"));

    EXPECT_EQ(fields.nodePath, "4");
    EXPECT_EQ(fields.pciLocation, "15");
    EXPECT_EQ(fields.address, "21");
    numbers.resize(27);
    EXPECT_EQ(joinDescriptor(fields), Common::join(numbers, "\r\n"));
    EXPECT_EQ(splitDescriptor("alone").pciId, "alone");
}

TEST(Descriptor, ASerialNumberCannotShiftTheAddress)
{
    DescriptorFields fields;
    fields.serialNumber = "A\r\nB";
    fields.driverVersion = "1.0\n";
    fields.address = "BMIC:1";

    const DescriptorFields again = splitDescriptor(joinDescriptor(fields));
    EXPECT_EQ(again.address, "BMIC:1");
    EXPECT_EQ(again.driverVersion, "1.0\n");
}

TEST(Descriptor, AddressQueriesAnswerNeutrallyForOtherForms)
{
    const struct {
        const char* address;
        const char* kind;
        const char* text;
        unsigned phy;
        unsigned logicalDrive;
    } cases[] = {
        {"CSMI:3:5000C50012345678", "", "5000C50012345678", 3, 0},
        {"CSMI:12", "", "", 0, 0},
        {"CISS:", "", "", 0, 0},
        {"CISS:0000014500000000", "LOCAL_LOGICAL_DEVICE", "0000014500000000", 0, 1},
        {"CISS:0000014500000000", "PHYSICAL_DRIVE", "0000014500000000", 0, 5},
        {"BMIC:7", "LOCAL_LOGICAL_DEVICE", "", 0, 0},
        {"SCSI:1:2:3", "", "", 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        const DeviceDescriptor device = withAddress(row.address, row.kind);
        EXPECT_EQ(getAddressText(device), row.text);
        EXPECT_EQ(getPhy(device), row.phy);
        EXPECT_EQ(getLogicalDriveNumber(device), row.logicalDrive);
    }
}

TEST(Descriptor, TheAttachedAddressAndTheKindAreReadLikeTheDevicesOwn)
{
    DescriptorFields fields;
    fields.address = "CSMI:3:5000C50012345678";
    fields.attachedAddress = "CSMI:9:5000C5001234567A";
    fields.deviceKind = DeviceKind::kPhysicalDrive;
    const DeviceDescriptor drive = joinDescriptor(fields);

    std::array<std::uint8_t, 8> bytes{};
    getAddressBytes(drive, bytes);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(getAttachedPhy(drive), 9);
    EXPECT_EQ(getPhy(drive), 3);
    EXPECT_EQ(getDeviceType(drive), DeviceType::kPhysicalDrive);
    EXPECT_EQ(getDeviceType(withAddress("", "NOT_A_KIND")), DeviceType::kOther);
}

TEST(Descriptor, OnlyAnExpanderThatTakesSmpFramesCountsAsOne)
{
    EXPECT_TRUE(isExpander(withAddress("", "EXPANDER", "1")));
    EXPECT_FALSE(isExpander(withAddress("", "EXPANDER", "2")));
    EXPECT_FALSE(isExpander(withAddress("", "SEP", "1")));
}

} // namespace
