#pragma once

#include "script/actioneers/configure/logical_drive_creation.h"
#include "script/actioneers/sections.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

/// Carries out one logical drive section of a configure script. `acceleration` is the value of the array section's
/// SSDFENDREL statement. False after an error.
[[nodiscard]] bool configureLogicalDrives(const Section& section, const Core::DevicePtr& array,
                                          const std::string& acceleration, CError& errors);

/// What the numbering of a logical drive section judges from. A controller gives each new logical drive the next
/// number, which is the only one that a section may ask for.
struct LogicalDriveNumbering {
    /// Those of the array that the section adds to, as the tree gives them: counted from 0.
    std::set<std::string> arrayNumbers;
    /// The logical drives of the controller.
    std::uint16_t controllerCount = 0;

    static LogicalDriveNumbering of(const Core::DevicePtr& array);

    /// The number of the next logical drive that the controller makes, counted from 1.
    std::string nextNumber() const;
    /// Takes on the next logical drive, made on the array.
    void addNext();
};

/// Why a logical drive section that asks for this number (counted from 1, or NEXT) is refused; nothing where it is
/// taken.
std::optional<CError::errorTypes> logicalDriveNumberRefusal(const std::string& number,
                                                            const LogicalDriveNumbering& numbering);

/// A logical drive section that checkLogicalDriveSection has found sound.
struct CheckedSection {
    /// As the section asks: `count` logical drives, a caching one for `cachedDrive`; where their layout was judged, of
    /// the level that the creation settles on.
    LogicalDriveRequest request;
    /// The size of each, as the controller will report it, where their layout was judged.
    std::optional<std::uint64_t> blocks;
    /// Where they lie on an array that is planned; empty where that is not judged.
    std::vector<Operations::VolumeExtent> volumes;
    /// Of cache volumes, where they lie on the caching array as the strips that the controller chooses for those before
    /// them and for these leave the least room behind them; empty where that is not judged.
    std::vector<Operations::VolumeExtent> leastRoomVolumes;
    /// Of data logical drives whose layout was judged, the data drives of the array, the parity groups and the strip,
    /// in blocks, that their creation settles on; 0 where it was not.
    std::uint16_t driveCount = 0;
    std::uint8_t parityGroups = 0;
    std::uint16_t stripeSize = 0;
};

/// The section's statements and numbering, as checkLogicalDriveSection checks them first; NEXT is replaced by the
/// numbers that the logical drives will have. Nothing after a report.
[[nodiscard]] std::optional<LogicalDriveRequest>
checkLogicalDriveRequest(const Section& section, const LogicalDriveNumbering& numbering, CError& errors);

/// The checks of checkLogicalDriveSection of a data logical drive's room, layout and size, on an array that is planned
/// outside the tree for `controller` as `numbering` finds it, of a request whose statements and numbering are sound.
/// Nothing after a report.
[[nodiscard]] std::optional<PlacedVolumes>
checkPlannedLogicalDrive(Schema::Array& planned, Schema::ArrayController& controller,
                         const LogicalDriveRequest& request, const LogicalDriveNumbering& numbering, CError& errors,
                         std::optional<bool> takesRapidParity = {});

/// The checks of configureLogicalDrives for a controller that the tree does not show as it will be when the section
/// runs: the section's statements and numbering, and, as the creation asks them of the tree, what the array says of a
/// logical drive of the section's kind, `offer`, then the controller's limit; then, where `planned` is the array as it
/// will be, outside the tree, the room, layout and size of a data logical drive (null: they are not judged), with the
/// warnings of its options. Of a cache volume, the rest is left to the caller. `acceleration` is that of
/// configureLogicalDrives; `takesRapidParity` says whether the drives of the planned array take rapid parity
/// initialisation, where that is known. Nothing after a report.
[[nodiscard]] std::optional<CheckedSection>
checkLogicalDriveSection(const Section& section, const LogicalDriveNumbering& numbering,
                         const Core::FilterReturn& offer, Schema::Array* planned, const std::string& acceleration,
                         CError& errors, std::optional<bool> takesRapidParity = {});
