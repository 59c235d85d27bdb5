#pragma once

#include "script/capture/script_writer.h"

#include <span>

class Controller;

/// The script that rebuilds the configuration of these controllers, dated now. Other programs read captures too, so
/// every blank and tab of it is part of the format. `missedControllers`: the serial numbers (empty where unknown) of
/// the controllers that did not answer and were left out, which the capture names where one of unknown slot stands.
std::string captureText(std::span<const Controller> controllers, CaptureForm form,
                        std::span<const std::string> missedControllers = {});

/// Whether the section of the controller holds its settings, for an apply to act on, but not the arrays that it may
/// have, since they were not looked for.
bool leavesArraysOut(const Controller& controller);

/// Whether the section of the controller leaves out, or says that it could not read, part of what a whole reading
/// gives: its arrays, an array's status and free space, or a setting.
bool leavesUnreadOut(const Controller& controller);

/// Whether the section of the controller leaves a boot volume unset, and says in a comment what the controller names:
/// where the reading found every volume that the controller holds, and none has the identifier that the boot volume
/// names, that volume is gone, and on a twin the identifier would name whichever volume comes to have it.
bool leavesBootVolumeUnset(const Controller& controller, bool isPrimary);
