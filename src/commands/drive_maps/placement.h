// Where a payload keeps a piece of per-drive information, and the bounds-checked way to it.
#pragma once

#include "commands/drive_maps/drive_map.h"

/// The bytes of one member. A size of 0 stands for a form that the payload does not have.
struct PayloadField {
    uint32_t offset = 0;
    uint32_t size = 0;
};

#define FIELD_OF(Payload, member) (PayloadField{offsetof(Payload, member), sizeof(Payload::member)})

enum class DriveKind { Physical, Logical };

/// The bits that one drive takes.
enum class Entry : uint32_t { Bit = 1, Byte = 8, Word = 16, DWord = 32, QWord = 64 };

/// What sets a few layouts apart from the rest.
enum class LayoutRule {
    None,
    AlwaysExtended,     ///< The extended form is used on a small controller too.
    CutFixedForm,       ///< The fixed form counts only as far as the controller supports drives.
    ClearOffset,        ///< Writing the fixed form zeroes the offset member.
    ClearOffsetIfInside ///< The same, but only when the offset points into the payload.
};

/// The forms in which a payload holds something for each drive. Every form starts at drive 0.
struct DriveLayout {
    DriveKind kind;
    PayloadField obsoleteForm; ///< For 32 physical drives. It is never read, only cleared.
    PayloadField fixedForm;    ///< Used on a controller with at most 128 physical (32 logical) drives.
    PayloadField offsetMember; ///< Holds the position of the extended form, which larger controllers use.
    Entry fixedEntry;
    Entry extendedEntry;
    LayoutRule rule = LayoutRule::None;
};

/// The form of a layout that one controller uses.
class Placement {
public:
    Placement(const DriveLayout& layout, DriveLimits limits);

    bool isExtended() const { return m_extended; }
    size_t byteSize() const { return m_byteSize; }
    size_t entryBytes() const;

    /// Always byteSize() bytes. What lies beyond the payload reads as zeros, and so does an extended form whose
    /// offset is 0.
    std::vector<uint8_t> read(std::span<const uint8_t> payload) const;

    /// How many of those bytes the payload really holds.
    size_t bytesPresent(std::span<const uint8_t> payload) const;

    /// Zeroes the forms that this controller does not use.
    void clearPayload(std::span<uint8_t> payload) const;

    /// Clears the unused forms and stores `bytes`, which are byteSize() long. Changes nothing and returns false
    /// unless the payload has a place for all of them.
    [[nodiscard]] bool write(std::span<const uint8_t> bytes, std::span<uint8_t> payload) const;

private:
    /// What the payload holds of the form in use.
    template <class Byte>
    std::span<Byte> locate(std::span<Byte> payload) const;

    uint64_t storedOffset(std::span<const uint8_t> payload) const;
    bool clearsOffset(std::span<const uint8_t> payload) const;

    DriveLayout m_layout;
    bool m_extended;
    size_t m_byteSize;
};

/// The drives of `drives` in a bitmap of `byteSize` bytes.
std::vector<uint8_t> resizedBitmap(const DriveMap& drives, size_t byteSize);
