#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Schema {

/// A numbered group of the member drives of a logical drive, which is its parent.
class DriveGroup : public Core::DeviceComposite {
public:
    bool IsSame(const Core::Device* other) const override;

    /// The device numbers of the members, in the order given.
    const std::vector<std::uint16_t>& GetPhysicalDrives() const { return m_physicalDrives; }

protected:
    /// What sets one kind of group apart from another.
    struct Kind {
        const char* numberAttribute;
        const char* idTag;
    };

    DriveGroup(Kind kind, std::uint8_t number, std::vector<std::uint16_t> physicalDrives);
    DriveGroup(const DriveGroup&) = default;
    DriveGroup& operator=(const DriveGroup&) = default;

    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    Kind m_kind;
    std::vector<std::uint16_t> m_physicalDrives;
};

class ParityGroup : public Core::DeviceClass<ParityGroup, DriveGroup> {
public:
    static constexpr const char* kType = Interface::StorageMod::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;

    ParityGroup(std::uint8_t number, std::vector<std::uint16_t> physicalDrives);
    ParityGroup(const ParityGroup&) = default;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    ParityGroup& operator=(const ParityGroup&) = default;
};

class MirrorGroup : public Core::DeviceClass<MirrorGroup, DriveGroup> {
public:
    static constexpr const char* kType = Interface::StorageMod::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;

    MirrorGroup(std::uint8_t number, std::vector<std::uint16_t> physicalDrives);
    MirrorGroup(const MirrorGroup&) = default;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    MirrorGroup& operator=(const MirrorGroup&) = default;
};

} // namespace Schema
