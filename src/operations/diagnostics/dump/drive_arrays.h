#pragma once

// Bitmaps and arrays with one entry for each drive, whose entries are tied to the drives that they describe.

#include "commands/drive_maps/placement.h"
#include "operations/diagnostics/dump/structure.h"

namespace Operations::Diagnostics {

/// Which entries get a node: a bit node in a bitmap, an index node in an array.
enum class Select { None, Present, NonZero };

/// What the size of an extra member counts.
enum class SizeIn { Entries, Bytes };

/// One bitmap or array. Without a position it is a member of the structure. With one it is an extra member: it lies
/// in the tail that a controller appends when it supports more drives than the fixed members have room for.
struct DriveArray {
    const char* name;
    const char* position; ///< The member that holds the offset of an extra member.
    DriveKind kind;
    Entry entry;
    Select select;
    void (*decode)(const Node& node, std::uint64_t entry) = nullptr; ///< Adds to the node of an entry.
    SizeIn sizeIn = SizeIn::Entries;
};

/// For `position`.
inline constexpr const char* kFixedMember = nullptr;

/// How many drives the controller supports, and those that Select::Present takes.
struct KnownDrives {
    DriveLimits limits;
    DriveMap logical{};
    DriveMap physical{};
};

/// The drives that the tree has below `controller`.
KnownDrives presentDrives(Core::Device& controller, DriveLimits limits);

/// The content of a bitmap or array.
class DriveEntries {
public:
    DriveEntries(Common::Bytes bytes, Entry entry) : m_bytes(std::move(bytes)), m_entry(entry) {}

    /// A bitmap counts all the bits of its last byte.
    std::size_t count() const { return m_bytes.size() * 8 / static_cast<std::size_t>(m_entry); }

    /// 0 beyond the end.
    std::uint64_t operator[](std::size_t drive) const;

    Common::ByteView bytes() const { return m_bytes; }

private:
    Common::Bytes m_bytes;
    Entry m_entry;
};

/// Dumps each array in turn. An extra member that the payload does not have is left out.
void dumpDriveArrays(const StructureView& structure, std::span<const DriveArray> arrays, const KnownDrives& drives);

// The steps of that, for the arrays with rules of their own.

/// An extra member is empty on a small controller and at position 0. Otherwise it has its full length, with zeros
/// for whatever lies beyond the payload.
DriveEntries readDriveArray(const StructureView& structure, const DriveArray& array, DriveLimits limits);

/// The same for a bitmap, as a set of drives.
DriveMap readDriveMap(const StructureView& structure, const DriveArray& bitmap, DriveLimits limits);

Node addExtraMember(const StructureView& structure, const DriveArray& array, const DriveEntries& entries);

/// Adds the nodes of the selected entries, among the first `limit`.
void addDriveNodes(const Node& member, const DriveArray& array, const DriveEntries& entries, const KnownDrives& drives,
                   std::size_t limit = SIZE_MAX);

} // namespace Operations::Diagnostics
