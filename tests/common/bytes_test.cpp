#include "common/big_endian.h"
#include "common/byte_texts.h"
#include "common/byte_view.h"
#include "common/hex.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using namespace Common;
using testing::ElementsAre;

TEST(StoredInteger, LiesUnalignedInItsOwnByteOrder)
{
    struct {
        std::uint8_t first = 1;
        Le<std::uint32_t> little = 0x12345600;
        Be<std::int16_t> big = -2;
    } record;
    record.little |= 0x78;

    EXPECT_EQ(bytesToHex(bytesOf(record), " "), "01 78 56 34 12 FF FE");
    EXPECT_EQ(record.big.value(), -2);
    EXPECT_EQ(bytesToHex(bytesOf(hostToBigEndian32(0x12345678))), "12345678");
}

TEST(ByteView, ReadsZerosBeyondTheEndWhateverTheOffset)
{
    const Bytes bytes = {'A', 0, 0x12, 0x34};
    const ByteView view(bytes);

    EXPECT_EQ(view.le32(2), 0x3412u);
    EXPECT_EQ(view.be32(2), 0x12340000u);
    EXPECT_EQ(view.read<Le<std::uint16_t>>(3).value(), 0x34);
    EXPECT_EQ(view.le64(SIZE_MAX), 0u);
    EXPECT_EQ(view.text(0, 100), "A");
    EXPECT_EQ(view.sub(3, SIZE_MAX).size(), 1u);
    EXPECT_TRUE(view.has(2, 2));
    EXPECT_FALSE(view.has(2, SIZE_MAX));
}

TEST(ByteView, StoresNothingBeyondTheEnd)
{
    Bytes bytes(4);
    storeText(bytes, "a", ' ');
    storeBigEndian(bytes, 2, 3, 0x010203);
    storeLittleEndian(bytes, SIZE_MAX, 4, 0xFFFFFFFF);
    storeBytes(bytes, 5, bytesOfText("xyz"));
    EXPECT_THAT(bytes, ElementsAre('a', ' ', 1, 2));
}

TEST(Hex, StrictReadingNamesTheFault)
{
    constexpr std::uint32_t kUntouched = 99;
    const std::tuple<const char*, HexStatus, std::uint32_t> cases[] = {
        {"", HEX_EMPTY, kUntouched}, {"123456789", HEX_TOO_LONG, kUntouched},
        {"1F", HEX_OK, 31},          {"ffffffff", HEX_OK, 0xFFFFFFFF},
        {"0x1F", HEX_BAD_DIGIT, 31}, {"1 2", HEX_BAD_DIGIT, 2},
    };
    for (const auto& [text, status, expected] : cases) {
        std::uint32_t value = kUntouched;
        EXPECT_EQ(HexStringToUInt32(text, value), status) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(Hex, TolerantReadingTakesTheLastDigits)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0x1F", 31}, {"x1F", 31}, {"0x", 0}, {"1G", 0}, {"G1", 1}, {"", 0}, {"10000000000FFFFFFFE", 0xFFFFFFFE},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HexTextToValue<std::uint32_t>(text), value) << text;

    EXPECT_EQ(HexStringToBytes("A1B"), "\xA1\x0B");
    Bytes buffer(3, 0xEE);
    HexStringToBuffer("A1B", buffer);
    EXPECT_THAT(buffer, ElementsAre(0xA1, 0xEE, 0xEE));
}

TEST(ByteTexts, AddressesAndVersions)
{
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"192.168.0.1", true, "192.168.0.1"}, {"10.0.0.256", false, "10.0.0.0"}, {"1.2.3", false, "1.2.3.0"}};
    for (const auto& [text, valid, written] : cases) {
        std::uint8_t address[4];
        EXPECT_EQ(IPv4TextToBytes(address, text), valid) << text;
        EXPECT_EQ(BytesToIPv4Text(address), written);
    }
    const std::uint8_t inMemory[] = {10, 1, 2, 254};
    std::uint32_t packed = 0;
    std::memcpy(&packed, inMemory, sizeof packed);
    EXPECT_EQ(BytesToIPv4Text(packed), "10.1.2.254");

    const std::uint8_t mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(BytesToMacText(mac), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(DigitsAndDotsFromBytes(bytesOfText("V1. 2a")), "1.2");
    EXPECT_EQ(bytesToHex(nullptr, 4, ":"), "");
}

} // namespace
