#pragma once

// The operation and the argument through which a controller takes each of its settings, for the steps that write
// them and for the capture, which writes only what the controller would take.

#include "core/fwd.h"
#include "script/language/statement.h"

#include <span>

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
