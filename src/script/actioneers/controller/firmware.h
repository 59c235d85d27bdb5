#pragma once

#include "core/fwd.h"

#include <string>

class CError;
struct CommandType;

/// The value of `statement` names the image file, with or without quotation marks. Success is reported too, by a
/// warning that asks for a reboot.
bool flashFirmware(const Core::DevicePtr& controller, const CommandType& statement, CError& errors);

/// Judges the flash as flashFirmware would begin it, and reports as it would; nothing is sent. The controller's refusal
/// is judged only where nothing before the flash can lift it (`mayBeUnlocked` false). False where the flash would fail.
bool judgeFirmwareFlash(const Core::DevicePtr& controller, const CommandType& statement, bool mayBeUnlocked,
                        CError& errors);
