#pragma once

#include "operations/flash/drive/deferred_update.h"
#include "operations/flash/drive/tarsel.h"

namespace Operations {

/// The package for a physical drive: after the download, it brings the drive back up. Building it may ask the drive how
/// new firmware takes effect.
class PhysicalDriveWriteDeferredUpdate::PhysicalDriveTarsel final : public Tarsel {
    void buildInstructions(const Download& download) override;
    void addResetIfNeeded();

    std::string getDriveModel() const override;
    std::string getFirmwareRevision() const override;
    std::string getSerialNumber() const override;
    std::string getInterface() const override;
};

} // namespace Operations
