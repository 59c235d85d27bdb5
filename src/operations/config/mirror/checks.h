// What the operations on mirrors ask of an array and its logical drives. These checks only read the tree.
#pragma once

#include "core/filter.h"
#include "schema/visitors.h"

namespace Operations {

/// RAID 1 or RAID 10.
bool isTwoWayMirror(const Core::Device& logicalDrive);
bool isThreeWayMirror(const Core::Device& logicalDrive);

/// Nothing is wrong with the array, except perhaps the size of a spare.
Core::FilterReturn checkArrayStatus(const Schema::Array& array);
Core::FilterReturn checkIsSaved(const Schema::Array& array);
Core::FilterReturn checkStatusOk(const Core::Device& logicalDrive);

/// Mirrors are split and joined outright only while no operating system uses them.
Core::FilterReturn checkOffline();

// Splitting

/// The array has logical drives, and the controller a free number for the twin of each.
Core::FilterReturn checkRoomForTwins(const Schema::Array& array);
Core::FilterReturn checkKeysAreStored(const Core::Device& logicalDrive);

/// Checks that logical drives are mirrors, all with the same number of copies.
class MirrorLevelCheck {
public:
    Core::FilterReturn include(const Core::Device& logicalDrive);

private:
    bool m_hasTwoWay = false;
    bool m_hasThreeWay = false;
};

// Joining

/// A healthy array whose logical drives have levels that a split can leave.
Core::FilterReturn checkCanBeHalf(const Schema::Array& array);

} // namespace Operations
