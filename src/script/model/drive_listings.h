#pragma once

// Lists of physical drives in the notation of scripts. They keep the order of the tree or of the association.

#include "core/fwd.h"
#include "script/support/texts.h"

enum class DriveEntry {
    Identifier,    ///< "1I:1:2"
    WithDetails,   ///< "1I:1:2 (300 GB, SAS)", and right behind it the status unless that is OK.
    WithInterface, ///< "1I:1:2;SAS"; a drive that could not be identified is left out.
};

enum class DriveBlocks { Ordinary, Native4K };
enum class DriveTypeForm { ShortName, DisplayText };

TextList getAssociatedDriveIds(const Core::DevicePtr& device, std::string_view association,
                               DriveEntry entry = DriveEntry::Identifier);

/// The data drives that the configuration of the logical drive names: those of its array, unless the logical drives of
/// the array stand on different drives. In the order of the tree.
TextList getLogicalDriveDataDriveIds(const Core::DevicePtr& logicalDrive);

/// The spares that the configuration of the logical drive names: those of its array, unless the logical drives of the
/// array have different spares. In the order of the tree.
TextList getLogicalDriveSpareDriveIds(const Core::DevicePtr& logicalDrive);

/// Goes by the drives' own type, so it also finds those that the controller's association leaves out.
TextList findUnassignedDriveIds(const Core::DevicePtr& controller, DriveEntry entry,
                                DriveBlocks blocks = DriveBlocks::Ordinary);
TextList getUnassignedDriveIds(const Core::DevicePtr& controller);

/// With details. Empty unless the controller runs in HBA mode.
TextList getHbaModeDriveIds(const Core::DevicePtr& controller);

/// The dedicated spares of all arrays but the one with that label; a shared spare once for each of them.
TextList getArraySpareIds(const Core::DevicePtr& controller, std::string_view exceptArrayLabel);

/// The interface of the first drive that tells one, followed by " SMR" unless that drive is known not to be shingled.
/// A drive that could not be identified, or is gone, tells none.
std::string getAssociatedDriveType(const Core::DevicePtr& device, std::string_view association, DriveTypeForm form);

/// A whole comment line for each data drive, and then each spare, whose carrier has failed authentication.
TextList getAuthenticationComments(const Core::DevicePtr& array);
