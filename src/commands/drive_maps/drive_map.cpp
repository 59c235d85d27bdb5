#include "commands/drive_maps/drive_map.h"

#include <algorithm>
#include <bit>

namespace {

uint8_t maskOf(size_t drive)
{
    return static_cast<uint8_t>(1u << (drive % 8));
}

std::vector<uint8_t> emptyBitmap(uint16_t supported, uint16_t atLeast)
{
    return std::vector<uint8_t>((std::max(supported, atLeast) + 7u) / 8);
}

template <class Combine>
void combineCommonBytes(std::vector<uint8_t>& bits, std::span<const uint8_t> other, Combine combine)
{
    for (size_t byte = 0; byte < std::min(bits.size(), other.size()); ++byte)
        bits[byte] = static_cast<uint8_t>(combine(bits[byte], other[byte]));
}

} // namespace

void DriveMap::set(size_t drive)
{
    if (drive < bitCapacity())
        m_bits[drive / 8] |= maskOf(drive);
}

void DriveMap::clear(size_t drive)
{
    if (drive < bitCapacity())
        m_bits[drive / 8] &= static_cast<uint8_t>(~maskOf(drive));
}

bool DriveMap::test(size_t drive) const
{
    return drive < bitCapacity() && (m_bits[drive / 8] & maskOf(drive));
}

void DriveMap::reset()
{
    std::ranges::fill(m_bits, 0);
}

size_t DriveMap::count() const
{
    size_t total = 0;
    for (const uint8_t byte : m_bits)
        total += static_cast<size_t>(std::popcount(byte));
    return total;
}

bool DriveMap::any() const
{
    return std::ranges::any_of(m_bits, [](uint8_t byte) { return byte != 0; });
}

bool DriveMap::intersects(const DriveMap& other) const
{
    const size_t common = std::min(m_bits.size(), other.m_bits.size());
    for (size_t byte = 0; byte < common; ++byte) {
        if (m_bits[byte] & other.m_bits[byte])
            return true;
    }
    return false;
}

std::vector<uint16_t> DriveMap::drives() const
{
    std::vector<uint16_t> numbers;
    for (size_t drive = 0; drive < bitCapacity(); ++drive) {
        if (test(drive))
            numbers.push_back(static_cast<uint16_t>(drive));
    }
    return numbers;
}

DriveMap& DriveMap::operator|=(const DriveMap& other)
{
    combineCommonBytes(m_bits, other.m_bits, [](unsigned mine, unsigned theirs) { return mine | theirs; });
    return *this;
}

DriveMap& DriveMap::operator&=(const DriveMap& other)
{
    combineCommonBytes(m_bits, other.m_bits, [](unsigned mine, unsigned theirs) { return mine & theirs; });
    return *this;
}

DriveMap& DriveMap::operator-=(const DriveMap& other)
{
    combineCommonBytes(m_bits, other.m_bits, [](unsigned mine, unsigned theirs) { return mine & ~theirs; });
    return *this;
}

PhysicalDriveMap::PhysicalDriveMap(DriveLimits limits)
    : DriveMap(emptyBitmap(limits.physicalDrives, kFixedPhysicalDrives))
{}

LogicalDriveMap::LogicalDriveMap(DriveLimits limits) : DriveMap(emptyBitmap(limits.logicalDrives, kFixedLogicalDrives))
{}

uint64_t DriveValueArray::get(size_t drive) const
{
    if (drive >= bitCapacity())
        return 0;

    uint64_t value = 0;
    for (size_t byte = m_entryBytes; byte-- > 0;)
        value = value << 8 | m_bytes[drive * m_entryBytes + byte];
    return value;
}

void DriveValueArray::set(size_t drive, uint64_t value)
{
    if (drive >= bitCapacity())
        return;

    for (size_t byte = 0; byte < m_entryBytes; ++byte, value >>= 8)
        m_bytes[drive * m_entryBytes + byte] = static_cast<uint8_t>(value);
}

void DriveValueArray::reset()
{
    std::ranges::fill(m_bytes, 0);
}
