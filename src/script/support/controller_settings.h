#pragma once

// The operation and the argument through which a controller takes each of its settings, for the steps that write
// them and for the capture, which writes only what the controller would take.

#include "core/filter.h"
#include "core/fwd.h"
#include "script/language/statement.h"

#include <span>
#include <string_view>

/// The operation and the argument that take the value of a statement.
struct ControllerSetting {
    CommandType::eCommand kind;
    const char* operation;
    const char* argument;
};

std::span<const ControllerSetting> controllerSettings();

/// The row of `kind`, or null when no operation of the controller takes that statement alone.
const ControllerSetting* findControllerSetting(CommandType::eCommand kind);

/// A controller without logical drives keeps no settings: an apply passes over those of a script, with a warning.
bool keepsSettings(const Core::Device& controller);

/// Whether the controller refuses the setting for what it is and holds: its model, its hardware, the configuration
/// that a capture of it copies (every volume bypasses the cache, say), which would refuse it again wherever the copy
/// is applied. A passing state (a status that is not OK, an encryption lock-out, a missing login) is no such refusal.
bool refusesForWhatItHolds(Core::Device& controller, CommandType::eCommand kind);

/// Whether the operation that takes the setting may refuse it for the logical drives that the controller holds (none
/// that uses the cache, some that cache on SSDs without a battery), so that it cannot be judged where they were not
/// read. A controller that shows none keeps no settings.
bool refusalTurnsOnLogicalDrives(const Core::Device& controller, CommandType::eCommand kind);

/// Whether `readLogicalDrives`, those of the controller that were read whole, settle refusesForWhatItHolds for the
/// setting where the reading may have missed others or left them unread, as it is for a setting whose refusal does not
/// turn on them.
bool isSettledByLogicalDrivesRead(const Core::Device& controller, CommandType::eCommand kind,
                                  const Core::DeviceList& readLogicalDrives);

/// The controller operation of that name that this run offers, before any filter has judged it: for a trial before a
/// controller is changed, which may come before the tree lists the operations that change it. Null where the run
/// offers none.
Core::OperationPtr prototypeOf(std::string_view operation);
/// The same for an operation of another type of device, as `Schema::Array::kType`.
Core::OperationPtr prototypeOf(std::string_view operation, std::string_view deviceType);

/// How the operation that takes a setting, the spare activation mode or a boot volume will judge the controller once it
/// holds logical drives of which the tree knows nothing yet, as after -reset has cleared it and a script has built on
/// it: its refusal where that turns on what the controller is alone, and available where it turns on which logical
/// drives it holds. `cachesOnSsd` tells whether some of them will cache on SSDs. An operation that the run does not
/// offer is refused with an empty reason, as the tree lists none.
Core::FilterReturn judgeWhateverItHolds(Core::Device& controller, std::string_view operation, bool cachesOnSsd);
