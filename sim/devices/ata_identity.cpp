#include "sim/devices/ata_identity.h"

#include "sim/devices/sanitize_abilities.h"
#include "sim/firmware/ata.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr std::size_t kPageSize = 512;
constexpr std::uint8_t kIdentifyDevice = 0xEC;
constexpr std::uint8_t kReadLogExt = 0x2F;

// The words of the identify data.
constexpr std::size_t kSerialWord = 10;
constexpr std::size_t kFirmwareWord = 23;
constexpr std::size_t kModelWord = 27;
constexpr std::size_t kSanitizeWord = 59;
constexpr std::size_t kShortCapacityWord = 60;
constexpr std::size_t kCommandSetsWord = 83;
constexpr std::size_t kCapacityWord = 100;
constexpr std::size_t kSectorSizesWord = 106;
constexpr std::size_t kWorldWideNameWord = 108;
constexpr std::size_t kSectorWordsWord = 117;
constexpr std::size_t kRotationRateWord = 217;

constexpr std::uint16_t kWordValid = 0x4000;
constexpr std::uint16_t kLongAddresses = 0x0400;
constexpr std::uint16_t kLongSectors = 0x1000;
constexpr std::uint64_t kHighestShortCapacity = 0x0FFFFFFF;

void putWords(ByteSpan page, std::size_t word, std::size_t count, std::uint64_t value)
{
    putLittle(page, 2 * word, 2 * count, value);
}

void swapBytesOfWords(ByteSpan page, std::size_t word, std::size_t count)
{
    for (std::size_t i = word; i < word + count; ++i)
        std::swap(page[2 * i], page[2 * i + 1]);
}

std::uint16_t sanitizeWordOf(const Device& drive)
{
    constexpr std::uint16_t kFeatureSet = 1 << 12;
    const auto& can = drive.state<SanitizeAbilities>();
    return kFeatureSet | can.cryptoScramble << 13 | can.overwrite << 14 | can.blockErase << 15;
}

Outcome identifyDevice(AtaRequest& request)
{
    return request.answer(ataIdentityOf(request.drive, AtaTextOrder::AsOnTheWire));
}

/// Word 0 is the version; every other tells how many pages the log with that address has.
Outcome readLogDirectory(AtaRequest& request)
{
    Bytes page(kPageSize);
    AtaRequest probe = request;
    for (probe.lba = 0; probe.lba < kPageSize / 2; ++probe.lba)
        putWords(page, probe.lba, 1, AtaCommands::find(probe) ? 1 : 0);
    return request.answer(page);
}

const AtaCommands kCommands{
    {kIdentifyDevice, Direction::In, identifyDevice, kPageSize},
    {kReadLogExt, Direction::In, readLogDirectory, kPageSize, ataLogIs<0x00>},
};

} // namespace

Bytes ataIdentityOf(const Device& drive, AtaTextOrder order)
{
    Bytes page(kPageSize);
    const auto putAtaText = [&](std::size_t word, std::size_t count, std::string_view text) {
        putText(page, 2 * word, 2 * count, text);
        if (order == AtaTextOrder::AsOnTheWire)
            swapBytesOfWords(page, word, count);
    };
    putAtaText(kSerialWord, 10, drive.serial);
    putAtaText(kFirmwareWord, 4, drive.firmware);
    putAtaText(kModelWord, 20, drive.model);

    putWords(page, kSanitizeWord, 1, sanitizeWordOf(drive));
    putWords(page, kShortCapacityWord, 2, std::min(drive.blocks, kHighestShortCapacity));
    putWords(page, kCommandSetsWord, 1, kWordValid | kLongAddresses);
    putWords(page, kCapacityWord, 4, drive.blocks);
    putWords(page, kSectorSizesWord, 1, kWordValid | (drive.blockSize > kPageSize ? kLongSectors : 0));
    putWords(page, kSectorWordsWord, 2, drive.blockSize / 2);
    putWords(page, kRotationRateWord, 1, drive.rotationRate());
    putBytes(page, 2 * kWorldWideNameWord, drive.sasAddress);
    swapBytesOfWords(page, kWorldWideNameWord, 4);
    return page;
}

} // namespace Sim
