// Sets of drive numbers, and numbers kept for each drive, in the form in which controllers exchange them.
#pragma once

#include "commands/payloads/payload.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

/// How many drives a controller supports, which decides the size and place of every map. Any BMICDevice converts.
struct DriveLimits {
    uint16_t logicalDrives = kFixedLogicalDrives;
    uint16_t physicalDrives = kFixedPhysicalDrives;

    DriveLimits() = default;
    DriveLimits(uint16_t logical, uint16_t physical) : logicalDrives(logical), physicalDrives(physical) {}

    template <class Device>
    requires requires(const Device& device) { device.getMaxPhysicalDrives(); }
    DriveLimits(const Device& device) : DriveLimits(device.getMaxLogicalDrives(), device.getMaxPhysicalDrives()) {}
};

/// A set of drive numbers: drive n is bit n % 8 of byte n / 8. A number beyond the capacity is never in the set.
class DriveMap {
public:
    DriveMap() = default;
    explicit DriveMap(std::vector<uint8_t> bytes) : m_bits(std::move(bytes)) {}

    size_t bitCapacity() const { return m_bits.size() * 8; }
    std::span<const uint8_t> bytes() const { return m_bits; }

    void set(size_t drive);
    void clear(size_t drive);
    bool test(size_t drive) const;

    /// Empties the set; its capacity stays.
    void reset();

    size_t count() const;
    bool any() const;
    /// Some drive is in both sets.
    bool intersects(const DriveMap& other) const;

    /// The numbers in the set, lowest first.
    std::vector<uint16_t> drives() const;

    /// These change only the bytes that both maps have.
    DriveMap& operator|=(const DriveMap& other);
    DriveMap& operator&=(const DriveMap& other);

    /// Takes out the drives of `other`.
    DriveMap& operator-=(const DriveMap& other);

    /// Maps of different capacities are never equal.
    bool operator==(const DriveMap& other) const = default;

private:
    std::vector<uint8_t> m_bits;
};

/// A set with room for every physical drive of a controller, and for at least 128.
class PhysicalDriveMap : public DriveMap {
public:
    PhysicalDriveMap() : PhysicalDriveMap(DriveLimits()) {}
    explicit PhysicalDriveMap(DriveLimits limits);
    explicit PhysicalDriveMap(DriveMap drives) : DriveMap(std::move(drives)) {}
};

/// A set with room for every logical drive of a controller, and for at least 32.
class LogicalDriveMap : public DriveMap {
public:
    LogicalDriveMap() : LogicalDriveMap(DriveLimits()) {}
    explicit LogicalDriveMap(DriveLimits limits);
    explicit LogicalDriveMap(DriveMap drives) : DriveMap(std::move(drives)) {}
};

/// One little-endian number for each drive. A drive beyond the capacity reads as 0 and cannot be set.
class DriveValueArray {
public:
    DriveValueArray(std::vector<uint8_t> bytes, size_t entryBytes) : m_bytes(std::move(bytes)), m_entryBytes(entryBytes)
    {}

    /// The number of entries.
    size_t bitCapacity() const { return m_bytes.size() / m_entryBytes; }
    size_t entryBytes() const { return m_entryBytes; }
    std::span<const uint8_t> bytes() const { return m_bytes; }

    uint64_t get(size_t drive) const;

    /// Keeps as many low bytes of `value` as an entry has.
    void set(size_t drive, uint64_t value);

    /// Makes every entry 0.
    void reset();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_entryBytes;
};
