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
