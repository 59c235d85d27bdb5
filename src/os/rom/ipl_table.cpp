#include "os/rom/ipl_table.h"

#include "common/byte_view.h"
#include "interface/vocabulary.h"
#include "platform/platform.h"

#include <algorithm>

using Common::ByteView;
using namespace Interface::Vocabulary;

namespace Core::SysMod {
namespace {

constexpr std::uint64_t kBiosAreaStart = 0xE0000;
constexpr std::uint64_t kBiosAreaEnd = 0x100000;
constexpr std::uint64_t kBiosImageStart = 0xF0000;

constexpr std::string_view kSignature = "$IPL";
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kMostEntries = 16;

constexpr std::pair<std::uint8_t, const char*> kTypeTexts[] = {
    {0x00, ATTR_VALUE_BOOT_DEVICE_ORDER_RESERVED}, {0x01, ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY},
    {0x02, ATTR_VALUE_BOOT_DEVICE_ORDER_HD},       {0x03, ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM},
    {0x04, ATTR_VALUE_BOOT_DEVICE_ORDER_PCMCIA},   {0x05, ATTR_VALUE_BOOT_DEVICE_ORDER_USB},
    {0x06, ATTR_VALUE_BOOT_DEVICE_ORDER_PXE},      {0x10, ATTR_VALUE_BOOT_DEVICE_ORDER_ZLMCONTROLLER},
    {0x80, ATTR_VALUE_BOOT_DEVICE_ORDER_PXE},
};

const char* typeTextOf(std::uint8_t typeCode)
{
    for (const auto& [code, text] : kTypeTexts) {
        if (code == typeCode)
            return text;
    }
    return ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE;
}

IPLTableEntry parseEntry(ByteView entry, ByteView image)
{
    return {.typeCode = entry.le16(0),
            .pciBus = entry[11],
            .pciDevice = static_cast<std::uint8_t>(entry[10] >> 3),
            .pciFunction = static_cast<std::uint8_t>(entry[10] & 0x03),
            .typeText = typeTextOf(entry[0]),
            .description = image.text(entry.le16(8))};
}

} // namespace

std::vector<IPLTableEntry> readSystemIPLTable()
{
    Common::Bytes image(kBiosAreaEnd - kBiosImageStart);
    if (!readPhysicalMemory(kBiosImageStart, image))
        return {};

    const auto signature = std::search(image.begin(), image.end(), kSignature.begin(), kSignature.end());
    ByteView rest = ByteView(image).sub(signature - image.begin() + kSignature.size());

    std::vector<IPLTableEntry> entries;
    for (; entries.size() < kMostEntries && rest.size() >= kEntrySize && rest.le16(0) != 0; rest = rest.sub(kEntrySize))
        entries.push_back(parseEntry(rest, image));
    return entries;
}

bool readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes)
{
    Platform& platform = Platform::current();
    const bool inBiosArea = address >= kBiosAreaStart && address + bytes.size() <= kBiosAreaEnd;
    return (inBiosArea ? platform.readPhysicalMemory(address, bytes)
                       : platform.copyMappedPhysicalMemory(address, bytes)) == 0;
}

} // namespace Core::SysMod
