#include "commands/performance_sample.h"

#include <algorithm>
#include <cstring>

namespace {

struct VersionLayout {
    uint32_t fromVersion;
    uint32_t volumeBytes;
    uint32_t volumeStride;
    uint32_t physicalBytes;
};

constexpr VersionLayout kNewestFirst[] = {
    {110, 320, 320, 28}, {109, 84, 96, 28}, {108, 84, 96, 24}, {107, 64, 64, 24},
    {104, 56, 64, 20},   {101, 56, 64, 12}, {0, 32, 64, 0},
};

constexpr uint32_t kFirstVersionWithOffsets = 105;
constexpr uint32_t kDefaultVolumeOffset = 88;

template <class Record>
std::optional<Record> readRecord(const PmsSampleLayout::Section& section, std::span<const uint8_t> sample,
                                 uint16_t number)
{
    const uint64_t start = section.offset + uint64_t{section.stride} * number;
    if (number >= section.records || section.validBytes == 0 || start + section.validBytes > sample.size())
        return std::nullopt;

    Record record{};
    std::memcpy(static_cast<void*>(&record), sample.data() + start,
                std::min<size_t>(section.validBytes, sizeof record));
    return record;
}

} // namespace

std::optional<PMS_VOLUME_DATA> PmsSampleLayout::volume(std::span<const uint8_t> sample, uint16_t number) const
{
    return readRecord<PMS_VOLUME_DATA>(volumes, sample, number);
}

std::optional<PMS_PHYSICAL_DATA> PmsSampleLayout::physicalDrive(std::span<const uint8_t> sample, uint16_t number) const
{
    return readRecord<PMS_PHYSICAL_DATA>(physicalDrives, sample, number);
}

PmsSampleLayout SamplePMSDataTrait::convertByteOrder(const PMS_RECORD& header, bool useSectionOffsets,
                                                     uint16_t maxLogicalDrives, uint16_t maxPhysicalDrives)
{
    const uint32_t version = header.dwStructureVersion;
    const VersionLayout& sizes =
        *std::ranges::find_if(kNewestFirst, [&](const VersionLayout& row) { return version >= row.fromVersion; });

    uint32_t volumeOffset = kDefaultVolumeOffset;
    uint32_t physicalOffset = volumeOffset + maxLogicalDrives * sizes.volumeStride;
    if (useSectionOffsets && version >= kFirstVersionWithOffsets) {
        volumeOffset = header.dwOffsetToVolumeData;
        physicalOffset = header.dwOffsetToPhysicalData;
    }
    return {{volumeOffset, sizes.volumeStride, sizes.volumeBytes, maxLogicalDrives},
            {physicalOffset, sizeof(PMS_PHYSICAL_DATA), sizes.physicalBytes, maxPhysicalDrives}};
}
