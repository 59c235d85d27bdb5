#include "operations/diagnostics/dump/drive_arrays.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/hex_text.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

/// Drive numbers are 16 bits wide.
constexpr std::size_t kDriveNumbers = 0x10000;

/// A bitmap is shown as bytes.
std::uint32_t shownWidth(Entry entry)
{
    return (static_cast<std::uint32_t>(entry) + 7) / 8;
}

const char* typeText(Entry entry)
{
    switch (entry) {
    case Entry::Word:
        return "WORD []";
    case Entry::DWord:
        return "DWORD []";
    case Entry::QWord:
        return "QWORD []";
    default:
        return "BYTE []";
    }
}

DriveMap numbersOf(const Core::DeviceList& drives, const char* numberAttribute)
{
    DriveMap numbers(Common::Bytes(kDriveNumbers / 8));
    for (const Core::DevicePtr& drive : drives)
        numbers.set(drive->GetNumber<std::uint32_t>(numberAttribute, kDriveNumbers));
    return numbers;
}

Common::Bytes readExtraMember(const StructureView& structure, const DriveArray& array, DriveLimits limits)
{
    const Placement placement({array.kind, {}, {}, structure.fieldOf(array.position), array.entry, array.entry},
                              limits);
    if (!placement.isExtended() || structure.valueOf(array.position) == 0)
        return {};
    return placement.read(structure.payload().span());
}

bool isSelected(const DriveArray& array, std::size_t drive, std::uint64_t entry, const KnownDrives& drives)
{
    if (array.select == Select::Present)
        return (array.kind == DriveKind::Logical ? drives.logical : drives.physical).test(drive);
    return array.select == Select::NonZero && entry != 0;
}

Node addDriveNode(const Node& member, const DriveArray& array, std::uint16_t drive)
{
    const Annotation tie{.association = array.kind == DriveKind::Logical ? associationByLogicalDriveNumber(drive)
                                                                         : associationByDeviceNumber(drive)};
    return array.entry == Entry::Bit ? member.addBit(drive, tie) : member.addIndex(drive, tie);
}

} // namespace

KnownDrives presentDrives(Core::Device& controller, DriveLimits limits)
{
    return {limits, numbersOf(findLogicalDrives(controller), ATTR_NAME_DRIVE_NUMBER),
            numbersOf(findPhysicalDrives(controller), ATTR_NAME_DEVICE_NUMBER)};
}

std::uint64_t DriveEntries::operator[](std::size_t drive) const
{
    if (m_entry == Entry::Bit)
        return bytes().bit(drive / 8, drive % 8);
    return bytes().littleEndian(drive * shownWidth(m_entry), shownWidth(m_entry));
}

void dumpDriveArrays(const StructureView& structure, std::span<const DriveArray> arrays, const KnownDrives& drives)
{
    for (const DriveArray& array : arrays) {
        const DriveEntries entries = readDriveArray(structure, array, drives.limits);
        if (entries.count() == 0)
            continue;

        const Node member = array.position ? addExtraMember(structure, array, entries) : structure.nodeOf(array.name);
        addDriveNodes(member, array, entries, drives);
    }
}

DriveEntries readDriveArray(const StructureView& structure, const DriveArray& array, DriveLimits limits)
{
    if (array.position)
        return {readExtraMember(structure, array, limits), array.entry};

    const Common::ByteView bytes = structure.bytesOf(array.name);
    return {Common::Bytes(bytes.begin(), bytes.end()), array.entry};
}

DriveMap readDriveMap(const StructureView& structure, const DriveArray& bitmap, DriveLimits limits)
{
    const DriveEntries bits = readDriveArray(structure, bitmap, limits);
    return DriveMap(Common::Bytes(bits.bytes().begin(), bits.bytes().end()));
}

Node addExtraMember(const StructureView& structure, const DriveArray& array, const DriveEntries& entries)
{
    const std::size_t size = array.sizeIn == SizeIn::Bytes ? entries.bytes().size() : entries.count();
    return structure.node().addMember({.type = typeText(array.entry),
                                       .name = array.name,
                                       .size = static_cast<std::uint32_t>(size),
                                       .offset = structure.numberOf(array.position),
                                       .value = formatHexNumbers(entries.bytes(), shownWidth(array.entry))});
}

void addDriveNodes(const Node& member, const DriveArray& array, const DriveEntries& entries, const KnownDrives& drives,
                   std::size_t limit)
{
    const std::size_t end = std::min({entries.count(), limit, kDriveNumbers});
    for (std::size_t drive = 0; drive < end; ++drive) {
        if (!isSelected(array, drive, entries[drive], drives))
            continue;

        const Node node = addDriveNode(member, array, static_cast<std::uint16_t>(drive));
        if (array.decode)
            array.decode(node, entries[drive]);
    }
}

} // namespace Operations::Diagnostics
