#pragma once

// Whether the tree shows what was asked of it. A reading may leave part of a controller's configuration out of the tree
// where a command failed, and the controller's state may keep its arrays from being read at all. A statement that
// promises to refuse what is in use, encrypted, transforming or configured by newer software judges from the tree;
// where part of its source is not there, the guard would pass over what nobody has seen. Both questions are answered
// here, and only here: the controller list and every rediscovery ask leftUnread of their reading (a capture, which
// writes more than any guard needs, leftOutOfCapture), and every guard asks wasSeen of its own sources, so that a read
// that no guard needs blocks nothing.

#include "core/fwd.h"

#include <string>

class CError;

/// What a guard judges from.
enum class GuardedSource {
    /// The arrays and logical drives, their status, configuration and encryption: in use, transforming, configured by
    /// newer software, encrypted, waiting for a key, being rekeyed or encoded, and which physical drives are free.
    LogicalDrives,
    /// Whether an array is transforming, which only a reading of all of its logical drives tells. It is asked of the
    /// arrays at or below the scope (of the array of a logical drive), so that where one array could not be read so,
    /// the others stay changeable.
    TransformingState,
    /// Which drives of the controller are free and in what order they come: a choice that takes free drives by their
    /// order (a count, "*", the automatic configuration) judges from every box's drive map, for the drives of a box
    /// that the reading missed hang on the controller after the others.
    FreeDriveOrder,
};

/// Whether the reading that gave `results` left part of the controller's configuration out of the tree, or in it
/// without what a script needs to name or rebuild it: a failed read of arrays, logical drives or drives at or below the
/// controller, or of a device that the reading dropped from the tree, or a drive that could not be identified, which
/// has no place and may keep every drive of the controller from being named. A data drive that did not answer the
/// array's own read leaves only that array's state untold (see isArrayStateRead), and so does a logical drive that the
/// reading could not sense but kept as the reading before showed it. The results may be those of a reading of more
/// controllers than this one.
bool leftUnread(const Core::DevicePtr& controller, const Core::ResultList& results);

/// Whether the latest reading failed for one of the controller's boxes, so that the drives of that box are listed after
/// the others: the capture lists the drives in the order of their boxes, and a count of free drives takes them in it.
/// A reading that finds the box again puts them back in their place.
bool leftBoxesUnread(const Core::Device& controller);

/// As leftUnread, for a capture, which writes more of the controller than any guard judges from: also where the reading
/// failed for its ports, or for the enclosures in whose order it lists the drives.
bool leftOutOfCapture(const Core::DevicePtr& controller, const Core::ResultList& results);

/// Whether the reading failed for the logical drive's own reads, whose parts that did not answer it takes for a cache
/// that is off, as well as for a configuration that is not there.
bool leftLogicalDriveUnread(const Core::DevicePtr& logicalDrive, const Core::ResultList& results);

/// Whether the reading may have left some of the controller's logical drives out of the tree, or in it unread: a failed
/// read of the controller, of the lists of its arrays or logical drives, or of a logical drive. A drive, a box or a
/// port that could not be read hides none.
bool leftLogicalDrivesUnread(const Core::DevicePtr& controller, const Core::ResultList& results);

/// Whether the reading failed for the scan that lists the controller's arrays, so that the tree shows none of them,
/// whatever the controller holds.
bool leftArraysUnlisted(const Core::DevicePtr& controller, const Core::ResultList& results);

/// Whether the controller takes no new array for the very state that kept its arrays from being looked for (HBA mode,
/// running or pending, or its status): the tree then shows no array for a script to name, and one that it makes is
/// refused for that state, whatever the controller holds. A read that failed keeps no arrays back so.
bool refusesNewArraysAsItKeepsItsArrays(const Core::DevicePtr& controller);

/// Whether the tree, as the latest discovery left it, shows all of `source` below `scope`: a controller, or an array
/// or logical drive of one. A null scope, or one without a controller, shows nothing. The order of the free drives is
/// asked of the boxes alone: a controller that keeps its arrays unread refuses new ones for its own reason.
bool wasSeen(const Core::DevicePtr& scope, GuardedSource source);

/// As wasSeen. Where it was not, reports as reportUnseen, and gives false. Without a detail, the transforming state
/// names the array that was not read.
[[nodiscard]] bool checkSeen(const Core::DevicePtr& scope, GuardedSource source, CError& errors,
                             const std::string& detail = {});

/// " Array: B", naming the array or the array of the logical drive in a refusal's detail; empty for other devices.
std::string namingArray(const Core::DevicePtr& device);

/// As namingArray, for the first array at or below the scope (or the array of a logical drive) whose state could not
/// be read; empty where there is none.
std::string namingArrayOfUnknownState(const Core::DevicePtr& scope);

/// Reports 3002 ", the configuration of the controller could not be read." followed by `detail`: the refusal of every
/// reading that left part unread, and of every guard whose source was not read. After an error, which ended the run,
/// it adds no error of its own: that error ends with what the reading left unknown (CError::addLeftUnknown).
void reportUnseen(CError& errors, const std::string& detail = {});

/// As reportUnseen, as a warning: for work whose failure the run may pass over.
void warnUnseen(CError& errors, const std::string& detail = {});

/// Where `result` is the failure of a read that the operation needed, which says nothing of whether its work can be
/// done, reports it as reportUnseen (as warnUnseen for a warning) in place of the step's own error, and gives true.
[[nodiscard]] bool reportFailedRead(const Core::OperationReturn& result, CError& errors, bool asWarning = false);
