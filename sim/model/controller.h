#pragma once

#include "sim/model/adapter.h"
#include "sim/model/logical_drive.h"

namespace Sim {

/// A connector of a controller. Its position in `Controller::ports` is its connection number.
struct Port : Extensible<Port> {
    std::string name; ///< As in "1I" or "2E".

    bool isExternal() const { return name.ends_with('E'); }
    void describe(Keys& keys);
};

/// A box of drive bays. It holds the devices that have its port and box.
struct Enclosure : Extensible<Enclosure> {
    std::string port;
    unsigned box = 1;
    unsigned bays = 8; ///< Raised to the highest bay in use.
    std::string serial;
    std::string vendor = "VX";
    std::string model = "BACKPLANE";
    std::string firmware = "1.00";

    bool holds(const Device& device) const { return device.port == port && device.box == box; }
    void describe(Keys& keys);
};

/// An array controller: what its command families share. What only one of them needs is a `state` of that family.
struct Controller : Adapter, Extensible<Controller> {
    Controller() { driver = "vxkv"; }

    std::string model = "Q603"; ///< A code name of the controller catalogue.
    unsigned maxLogicalDrives = 64;
    unsigned maxPhysicalDrives = 256;
    bool mixedMode = false;

    std::vector<Port> ports;                 ///< Internal ones first. "1I", "2I" and whatever the devices name.
    std::vector<Enclosure> enclosures;       ///< One for each port and box that the devices name, at least.
    std::vector<LogicalDrive> logicalDrives; ///< In no particular order.
    std::vector<RemoteVolume> remoteVolumes;
    unsigned volumesCreated = 0; ///< Keeps the identifiers of all volumes, past and present, apart.

    /// Null when there is none.
    LogicalDrive* findLogicalDrive(unsigned number);
    const LogicalDrive* findLogicalDrive(unsigned number) const;

    /// Takes `drive` in as a new volume, which has an identifier of its own and which the host has not seen before.
    LogicalDrive& addLogicalDrive(LogicalDrive drive);
    void removeLogicalDrive(unsigned number);
    VolumeIdentifier newVolumeIdentifier();

    bool isDataDrive(unsigned deviceNumber) const;
    bool isSpareDrive(unsigned deviceNumber) const;

    /// Why the extent of `drive` does not fit: it passes the usable end of a drive, or overlaps a logical drive of
    /// another number. Nothing when it fits. Drives that are missing are not held against it.
    std::optional<std::string> findExtentFault(const LogicalDrive& drive) const;

    void describe(Keys& keys);
};

} // namespace Sim
