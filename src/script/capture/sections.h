#pragma once

// The sections of a capture. Each writes the sections within it too.

#include "script/capture/script_writer.h"
#include "script/model/controller.h"

/// `reference` is the text by which the script is to find the controller again.
void writeControllerSection(const ScriptWriter& script, const Controller& controller, std::string_view reference);
void writeArraySection(const ScriptWriter& script, const Array& array);
void writeLogicalDriveSection(const ScriptWriter& script, const LogicalDrive& drive);
