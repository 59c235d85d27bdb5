// What enclosure processors keep about the enclosure's parts.
#include "common/hex.h"
#include "core/operation_registry.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/sep.h"
#include "tests/support/library.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kReadBuffer = 0x3C;

/// A large item: its tag, its length and its value.
std::string large(std::uint8_t name, const std::string& valueHex)
{
    const std::size_t length = valueHex.size() / 2;
    return byteToHex(0x80 | name) + byteToHex(length & 0xFF) + byteToHex(length >> 8) + valueHex;
}

std::string hexOfText(std::string_view text)
{
    return bytesToHex(text.data(), text.size());
}

struct SepInformation : LibraryTest {
    void startWith(const std::string& model, const std::string& keys = "")
    {
        start(R"({"controllers": [{"slot": 1, "drives": [{"kind": "sep", "box": 1, "model": ")" + model + "\"" + keys +
              "}]}]}");
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
            EnableOperationForDeviceType(type, OPERATION_DISCOVER_SEPS);
        reenumerate();
        clearCommands();
    }

    void startWithRecords(const std::string& ioModule, const std::string& backplane)
    {
        std::string records;
        if (!ioModule.empty())
            records += R"("ioModule": ")" + ioModule + "\"";
        if (!backplane.empty())
            records += std::string(records.empty() ? "" : ", ") + R"("backplane": ")" + backplane + "\"";
        startWith("VX ENCLOSURE D3", R"(, "partRecords": {)" + records + "}");
    }

    Core::OperationReturn read() { return perform(device<Schema::SEP>(), OPERATION_READ_SEP_INFO); }

    std::string attribute(const char* name) { return device<Schema::SEP>().GetValueFor(name); }

    std::vector<std::string> cdbs()
    {
        std::vector<std::string> blocks;
        for (const auto& command : commands(scsi(kReadBuffer)))
            blocks.push_back(bytesToHex(command.cdb.data(), command.cdb.size(), " "));
        return blocks;
    }
};

TEST_F(SepInformation, TheRecordsOfBothPartsBecomeAttributesOfTheProcessor)
{
    const std::string log = "A5"
                            "3C"
                            "78563412"
                            "0102030405FE" +
                            hexOfText("FAN 2 HAS STOPPED NOW, SO THERE");
    const std::string keywords = "01"
                                 "0200"
                                 "AAAA"
                                 "7D"
                                 "0800" +
                                 hexOfText("BOARD-42");
    startWithRecords(large(0x0F, hexOfText("  ABC  ")) + large(0x0E, hexOfText(" SN 1 ")) +
                         "00"
                         "00" +
                         large(0x04, log) + large(0x0D, keywords) + large(0x10, "00" + hexOfText("SKU")) + "78" +
                         large(0x11, hexOfText("IGNORED")),
                     large(0x0E, hexOfText("BP-SERIAL")));
    ASSERT_THAT(read(), Succeeds());

    EXPECT_THAT(cdbs(), ElementsAre("3C 01 20 00 00 00 00 01 00 00", "3C 01 01 00 00 00 00 01 00 00"));
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_PART_NUMBER), "ABC");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_SERIAL_NUMBER), " SN 1 ");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION), "A5");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION), "3C");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION), "12345678");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE), "0102030405FE");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION), "FAN 2 HAS STOPPED NO");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER), "BOARD-42");
    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_IO_MODULE_SYSTEM_SKU));
    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER));
    EXPECT_EQ(attribute(ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER), "BP-SERIAL");
}

TEST_F(SepInformation, APointerLeadsToASecondListOnce)
{
    // A pointer to offset 32, then the end; at 32 a pointer back to 0, which is not followed, and the serial number.
    std::string image = "22"
                        "2000"
                        "78";
    image += std::string(2 * 32 - image.size(), '0');
    image += "22"
             "0000" +
             large(0x0E, hexOfText("SECOND"));
    startWithRecords(image, "");
    ASSERT_THAT(read(), Succeeds());

    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_SERIAL_NUMBER), "SECOND");
    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER));
}

TEST_F(SepInformation, AFourBytePointerIsReadWhole)
{
    // The I/O module points at offset 64. The backplane points at 0x10010, beyond the image, where its lower half
    // would be the offset of a serial number.
    std::string ioModule = "24"
                           "40000000"
                           "78";
    ioModule += std::string(2 * 64 - ioModule.size(), '0') + large(0x0E, hexOfText("AT 64"));
    std::string backplane = "24"
                            "10000100"
                            "78";
    backplane += std::string(2 * 16 - backplane.size(), '0') + large(0x0E, hexOfText("AT 16"));
    startWithRecords(ioModule, backplane);
    ASSERT_THAT(read(), Succeeds());

    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_SERIAL_NUMBER), "AT 64");
    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER));
}

TEST_F(SepInformation, ASecondLogRecordOverwritesWhatItHas)
{
    const std::string first = "A5"
                              "3C"
                              "78563412"
                              "0102030405FE" +
                              hexOfText("FIRST FAILURE") + std::string(2 * 7, '0');
    // No description: the first one's stays.
    const std::string second = "B6"
                               "00"
                               "01000000"
                               "AABBCCDDEEFF" +
                               std::string(2 * 20, '0');
    startWithRecords(large(0x04, first) + large(0x04, second), "");
    ASSERT_THAT(read(), Succeeds());

    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION), "B6");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION), "00");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION), "00000001");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE), "AABBCCDDEEFF");
    EXPECT_EQ(attribute(ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION), "FIRST FAILURE");
}

TEST_F(SepInformation, AnItemThatRunsPastTheImageIsNotRead)
{
    std::string image(2 * 250, '0');
    image += "8E"
             "1000" +
             hexOfText("CUT");
    startWithRecords(image, large(0x0E, hexOfText("BP")));
    fail(scsi(kReadBuffer), nth(2)); // The backplane's read fails: its part stays empty.
    ASSERT_THAT(read(), Succeeds());

    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_IO_MODULE_SERIAL_NUMBER));
    EXPECT_FALSE(device<Schema::SEP>().HasAttribute(ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER));
}

TEST_F(SepInformation, AnExpanderCardGivesTheRevisionOfItsChip)
{
    startWith("VX EXPANDER 6G", R"(, "components": {"asicRevision": 2})");
    ASSERT_THAT(read(), Succeeds());
    EXPECT_THAT(cdbs(), ElementsAre("3C 01 D0 00 00 00 00 00 18 00"));
    EXPECT_EQ(attribute(ATTR_NAME_ASIC_REVISION), "Rev C");

    patch(scsi(kReadBuffer), 12, {0x10});
    EXPECT_THAT(read(), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID));

    clearFaults();
    fail(scsi(kReadBuffer));
    EXPECT_THAT(read(), HasStatus(ATTR_VALUE_STATUS_FAILURE));
}

TEST_F(SepInformation, OnlyTheProductsThatKeepRecordsHaveThem)
{
    startWith("GENERIC SEP");
    EXPECT_THAT(availability(device<Schema::SEP>(), OPERATION_READ_SEP_INFO),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
    EXPECT_THAT(read(), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
    EXPECT_THAT(commands(scsi(kReadBuffer)), IsEmpty());
}

} // namespace
