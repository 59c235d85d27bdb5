#pragma once

#include "script/model/logical_drive.h"
#include "script/support/texts.h"

#include <utility>

/// The drives of an array that a script does not take for it as they stand, and why.
struct RefusedDrives {
    TextList ids; ///< Its data drives, then its spares, in the order of the array.
    bool hasDataDriveNotOk = false;
    bool hasSpareNotOk = false;
    /// One that is gone stands as an unknown drive.
    bool hasDataDriveGone = false;
    bool hasSpareGone = false;
    bool hasUnfitSpare = false; ///< OK, but of another kind than the array's drives, or too small.
};

/// An array and its logical drives as they were when they were read.
struct Array {
    explicit Array(const Core::DevicePtr& device);

    /// Whether its logical drives are the SSD caches of others. An array holds logical drives of one kind, so those
    /// whose kind was read tell it where the others could not be read.
    bool isCaching() const;

    /// Whether any of its logical drives, or its having none, tells its kind.
    bool isKindRead() const;

    double freeGibibytes() const;

    Core::DevicePtr m_device;
    std::string m_label;
    std::string m_number;
    std::string m_status; ///< "OK" when it is healthy.
    /// Whether its status and free space were read. Where they were not, neither text tells anything.
    bool m_isStateRead = true;
    std::string m_arrayType;
    std::string m_freeBlocks;
    std::string m_spareRebuildMode;
    std::string m_accelerationMode;

    std::string m_driveType;              ///< "SASSSD"; empty when the interface has no short name.
    std::string m_driveTypeText;          ///< The same for a reader.
    bool m_isDriveTypeSelectable = false; ///< A DriveType statement with that name selects these drives.
    /// Whether its data drives are of more than one interface, which no drive list takes together.
    bool m_mixesInterfaces = false;

    std::string m_driveList; ///< The data drives, joined by commas.
    TextList m_dataDriveIds;
    TextList m_dataDriveDetails;
    TextList m_spareDriveIds;
    /// Whether every data drive and every spare that the array names was found and identified. A drive that is gone
    /// stands as an unknown one; one that a failed read of its part of the controller missed is not there at all.
    bool m_areDataDrivesRead = true;
    bool m_areSparesRead = true;
    /// Its data drives and spares that a script refuses as they stand. One that is not OK, as one that has failed or
    /// is gone, was taken for the array when it was made, and is again once it is replaced; a spare of another kind
    /// or too small no script gives the array on any server.
    RefusedDrives m_refused;
    /// It has spares, which a script gives an array of RAID 0 alone, or of one drive, only where the controller
    /// activates spares predictively, and this one does not: no script builds it again on such a controller.
    bool m_hasSparesOfNoUse = false;
    TextList m_authenticationComments;

    std::vector<LogicalDrive> m_logicalDrives;

    /// Whether all of its logical drives stand on all of its data drives, so that a Drive statement with them builds it
    /// again. Where they do not, the drives of each logical drive, by its number as scripts count, and whether a split
    /// left them so, which no change of the array's drives mends.
    bool m_hasOneDriveSet = true;
    bool m_isSplitPartOfTheWay = false;
    std::vector<std::pair<std::string, TextList>> m_logicalDriveDriveIds;

    /// Whether all of its logical drives have the same spares, so that an OnlineSpare statement builds them again.
    /// Where they do not, as where a change of its spares stopped part of the way, the spares of each logical drive, by
    /// its number as scripts count. Judged only where its spares were all read.
    bool m_hasOneSpareSet = true;
    std::vector<std::pair<std::string, TextList>> m_logicalDriveSpareIds;
};
