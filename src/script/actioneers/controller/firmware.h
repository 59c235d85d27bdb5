#pragma once

#include "core/fwd.h"

#include <string>

class CError;
struct CommandType;

/// The value of `statement` names the image file, with or without quotation marks. Success is reported too, by a
/// warning that asks for a reboot.
bool flashFirmware(const Core::DevicePtr& controller, const CommandType& statement, CError& errors);
