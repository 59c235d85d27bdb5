#pragma once

#include "script/capture/script_writer.h"

#include <span>

class Controller;

/// The script that rebuilds the configuration of these controllers, dated now. Other programs read captures too, so
/// every blank and tab of it is part of the format.
std::string captureText(std::span<const Controller> controllers, CaptureForm form);
