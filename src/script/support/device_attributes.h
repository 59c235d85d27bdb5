#pragma once

// How the script layer reads devices. A null device counts as one without attributes, children or operations.

#include "core/fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Whether the device has the attribute. `value` becomes its text, or empty; a null device leaves it as it was.
bool getDeviceAttribute(const Core::DevicePtr& device, std::string_view name, std::string& value);

/// As getDeviceAttribute, but gives the text that a user reads.
bool getDisplayAttribute(const Core::DevicePtr& device, std::string_view name, std::string& text);

/// Among the device's own children.
int countLogicalDrives(const Core::DevicePtr& device);

/// The logical drives that the device's parent, a controller, shows; 0 where it shows none or is none.
int getParentLogicalDriveCount(const Core::DevicePtr& device);

/// One more than the highest array number, so gaps are not filled; 0 without arrays.
int getNextArrayNumber(const Core::DevicePtr& controller);

/// Both give the key of the reason, or the empty text when there is none.
std::string getOperationFailureReason(const Core::OperationReturn& result);
std::string getUnavailableReason(const Core::DevicePtr& device, std::string_view operationName);

/// Why the controller's arrays were not even looked for (the reason key of array discovery's refusal: its status, HBA
/// mode running or pending), or the empty text where they were looked for.
std::string arraysKeptBackReason(const Core::DevicePtr& controller);

/// The logical drives that the controller counts, in every mode; nothing where its count could not be read. Filters ask
/// the same count, as far as the controller shows its logical drives (Schema::shownLogicalDrives).
std::optional<std::uint16_t> countedLogicalDrives(const Core::DevicePtr& controller);

/// Whether the controller shows, by its own count, that it holds no logical drive. One that shows no count, in HBA mode
/// or unread, may hold some.
bool showsNoLogicalDrives(const Core::DevicePtr& controller);

/// Whether the controller may hold logical drives that the tree does not show: its arrays were not looked for, and it
/// counts configured logical drives, or its count could not be read. Clearing such a controller, or judging whether a
/// logical drive of it is in use, would act on what nobody has seen. An empty controller in such a state hides nothing.
bool hidesItsArrays(const Core::DevicePtr& controller);
