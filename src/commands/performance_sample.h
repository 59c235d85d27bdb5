#pragma once

#include "commands/payloads/performance.h"
#include "commands/trait.h"

#include <optional>
#include <span>

/// Where the records of the drives lie in a performance sample, and how much of each the firmware fills.
struct PmsSampleLayout {
    struct Section {
        uint32_t offset = 0;
        uint32_t stride = 0;
        uint32_t validBytes = 0;
        uint16_t records = 0;
    };

    Section volumes;
    Section physicalDrives;

    /// The record of one drive, with zeros for the members that the sample's version lacks. Empty unless the
    /// sample has such a record and its valid bytes lie wholly inside `sample`.
    std::optional<PMS_VOLUME_DATA> volume(std::span<const uint8_t> sample, uint16_t number) const;
    std::optional<PMS_PHYSICAL_DATA> physicalDrive(std::span<const uint8_t> sample, uint16_t number) const;
};

struct SamplePMSDataTrait : Trait<0xA8, To::Controller, PMS_RECORD, Probe::Always> {
    /// The bit of the command's parameter that makes the firmware state where its sections begin.
    static constexpr uint32_t kUseSectionOffsets = 0x400;

    using Trait::convertByteOrder;

    /// Works out the layout of a received sample. The counts are the controller's limits, not the header's.
    static PmsSampleLayout convertByteOrder(const PMS_RECORD& header, bool useSectionOffsets, uint16_t maxLogicalDrives,
                                            uint16_t maxPhysicalDrives);
};
