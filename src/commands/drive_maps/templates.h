// Drive maps and per-drive arrays that know their place in a payload. Each holds a copy of its bytes.
#pragma once

#include "commands/drive_maps/placement.h"
#include "common/copy_ptr.h"

#include <optional>

#include <type_traits>

/// A DriveMap, or a DriveValueArray where the entries are wider than a bit, bound to a layout in `Payload`.
template <class Payload, DriveLayout Layout>
class DriveMapTemplateBase : public std::conditional_t<Layout.extendedEntry == Entry::Bit, DriveMap, DriveValueArray> {
    static constexpr bool kIsBitmap = Layout.extendedEntry == Entry::Bit;
    using Contents = std::conditional_t<kIsBitmap, DriveMap, DriveValueArray>;

public:
    using Buffer = Common::copy_ptr<Payload>;

    /// All zeros.
    explicit DriveMapTemplateBase(DriveLimits limits) : DriveMapTemplateBase(Placement(Layout, limits), {}) {}

    /// What `payload` holds.
    DriveMapTemplateBase(DriveLimits limits, const Buffer& payload)
        : DriveMapTemplateBase(Placement(Layout, limits), payload.bytes())
    {}

    /// The drives of another map of the same controller, ready to be written.
    DriveMapTemplateBase(const DriveMap& drives, DriveLimits limits) requires kIsBitmap
        : Contents(resizedBitmap(drives, Placement(Layout, limits).byteSize())),
          m_placement(Layout, limits)
    {}

    /// One drive's entry, where 0 must be told from one that the payload does not hold.
    static std::optional<uint64_t> find(DriveLimits limits, const Buffer& payload, size_t drive) requires(!kIsBitmap)
    {
        const Placement placement(Layout, limits);
        if (drive >= placement.bytesPresent(payload.bytes()) / placement.entryBytes())
            return std::nullopt;
        return contentsOf(placement, payload.bytes()).get(drive);
    }

    bool isExtended() const { return m_placement.isExtended(); }

    /// Zeroes the forms that this controller does not use.
    void clearPayload(Buffer& payload) const { m_placement.clearPayload(payload.bytes()); }

    /// Clears the unused forms and stores the contents. False when the payload has no place for them (an offset of
    /// 0, or one past its end): it is then unchanged, and must not be sent.
    [[nodiscard]] bool writeTo(Buffer& payload) const { return m_placement.write(this->bytes(), payload.bytes()); }

private:
    DriveMapTemplateBase(const Placement& placement, std::span<const uint8_t> payload)
        : Contents(contentsOf(placement, payload)), m_placement(placement)
    {}

    static Contents contentsOf(const Placement& placement, std::span<const uint8_t> payload)
    {
        if constexpr (kIsBitmap)
            return DriveMap(placement.read(payload));
        else
            return DriveValueArray(placement.read(payload), placement.entryBytes());
    }

    Placement m_placement;
};

// The kinds of layout. A name gives the entry widths, form by form, and ends in the number of forms. The arguments
// are the payload and the members of those forms, the offset member of the extended one last.

template <class P, PayloadField Obsolete, PayloadField Fixed, PayloadField Offset, Entry FixedEntry,
          Entry ExtendedEntry = FixedEntry, LayoutRule Rule = LayoutRule::None>
using PerPhysicalDrive =
    DriveMapTemplateBase<P, DriveLayout{DriveKind::Physical, Obsolete, Fixed, Offset, FixedEntry, ExtendedEntry, Rule}>;

template <class P, PayloadField Fixed, PayloadField Offset, Entry FixedEntry, Entry ExtendedEntry = FixedEntry,
          LayoutRule Rule = LayoutRule::None>
using PerLogicalDrive =
    DriveMapTemplateBase<P, DriveLayout{DriveKind::Logical, {}, Fixed, Offset, FixedEntry, ExtendedEntry, Rule}>;

inline constexpr PayloadField kNoForm;

// clang-format off
template <class P, PayloadField Offset>
using PhysicalDriveDriveMapTemplate1 = PerPhysicalDrive<P, kNoForm, kNoForm, Offset, Entry::Bit>;

template <class P, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveDriveMapTemplate2 =
    PerPhysicalDrive<P, kNoForm, Fixed, Offset, Entry::Bit, Entry::Bit, LayoutRule::ClearOffset>;

template <class P, PayloadField Obsolete, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveDriveMapTemplate3 =
    PerPhysicalDrive<P, Obsolete, Fixed, Offset, Entry::Bit, Entry::Bit, LayoutRule::ClearOffset>;

template <class P, PayloadField Offset>
using PhysicalDriveByteArrayTemplate1 = PerPhysicalDrive<P, kNoForm, kNoForm, Offset, Entry::Byte>;

template <class P, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveByteArrayTemplate2 =
    PerPhysicalDrive<P, kNoForm, Fixed, Offset, Entry::Byte, Entry::Byte, LayoutRule::CutFixedForm>;

template <class P, PayloadField Offset>
using PhysicalDriveWordArrayTemplate1 = PerPhysicalDrive<P, kNoForm, kNoForm, Offset, Entry::Word>;

template <class P, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveWordArrayTemplate2 = PerPhysicalDrive<P, kNoForm, Fixed, Offset, Entry::Word>;

template <class P, PayloadField Obsolete, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveWordArrayTemplate3 = PerPhysicalDrive<P, Obsolete, Fixed, Offset, Entry::Word>;

template <class P, PayloadField Obsolete, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveByteByteWordArrayTemplate3 = PerPhysicalDrive<P, Obsolete, Fixed, Offset, Entry::Byte, Entry::Word>;

template <class P, PayloadField Obsolete, PayloadField Fixed, PayloadField Offset>
using PhysicalDriveDWordDWordQWordArrayTemplate3 =
    PerPhysicalDrive<P, Obsolete, Fixed, Offset, Entry::DWord, Entry::QWord>;

template <class P, PayloadField Fixed, PayloadField Offset>
using LogicalDriveDriveMapTemplate2 =
    PerLogicalDrive<P, Fixed, Offset, Entry::Bit, Entry::Bit, LayoutRule::ClearOffsetIfInside>;

template <class P, PayloadField Offset>
using LogicalDriveByteArrayTemplate1 =
    PerLogicalDrive<P, kNoForm, Offset, Entry::Byte, Entry::Byte, LayoutRule::AlwaysExtended>;

template <class P, PayloadField Fixed, PayloadField Offset>
using LogicalDriveByteArrayTemplate2 = PerLogicalDrive<P, Fixed, Offset, Entry::Byte>;

template <class P, PayloadField Offset>
using LogicalDriveWordArrayTemplate1 = PerLogicalDrive<P, kNoForm, Offset, Entry::Word>;

template <class P, PayloadField Fixed, PayloadField Offset>
using LogicalDriveWordArrayTemplate2 = PerLogicalDrive<P, Fixed, Offset, Entry::Word>;

template <class P, PayloadField Fixed, PayloadField Offset>
using LogicalDriveDWordArrayTemplate2 = PerLogicalDrive<P, Fixed, Offset, Entry::DWord>;

template <class P, PayloadField Fixed, PayloadField Offset, LayoutRule Rule = LayoutRule::None>
using LogicalDriveByteWordArrayTemplate2 = PerLogicalDrive<P, Fixed, Offset, Entry::Byte, Entry::Word, Rule>;

template <class P, PayloadField Fixed, PayloadField Offset>
using LogicalDriveDWordQWordArrayTemplate2 = PerLogicalDrive<P, Fixed, Offset, Entry::DWord, Entry::QWord>;
// clang-format on
