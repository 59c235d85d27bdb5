#pragma once

#include "operations/config/array/plan/virtual_logical_drive.h"
#include "schema/array/logical_drive.h"

namespace Operations {

/// Tells the controller the planned layouts of one array's logical drives. Each configuration is read, changed where
/// the plan has a say, and sent back.
class LayoutWriter {
public:
    LayoutWriter(Schema::ArrayController& controller, const PhysicalDriveMap& spares, std::uint16_t blockSize)
        : m_controller(controller), m_spares(spares), m_blockSize(blockSize)
    {}

    /// The controller moves the data into the new layout.
    Core::OperationReturn transform(const VirtualLogicalDrive& drive);

    /// The same, unless the drive has failed: it is then set up afresh, and stays plaintext if it was.
    Core::OperationReturn heal(const VirtualLogicalDrive& drive);

    /// Whether a layout claimed a physical drive that the host could see, and should now forget.
    bool tookDriveFromHost() const { return m_tookDriveFromHost; }

private:
    using Configuration = Schema::LogicalDrive::Configuration;

    template <typename Trait>
    Core::OperationReturn send(const VirtualLogicalDrive& drive, Configuration configuration);

    [[nodiscard]] bool buildLogicalDriveConfig(const VirtualLogicalDrive& drive, Configuration& configuration);
    [[nodiscard]] bool assignDrives(const LogicalDriveLayout& planned, Configuration& configuration);
    bool isAnyDriveExposedToOS(const DriveMap& drives) const;

    Schema::ArrayController& m_controller;
    const PhysicalDriveMap& m_spares;
    std::uint16_t m_blockSize;
    bool m_tookDriveFromHost = false;
};

} // namespace Operations
