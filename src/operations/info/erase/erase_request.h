#pragma once

// Starting and stopping an erase by the controller.

#include "commands/drive_maps/placement.h"
#include "core/operation_return.h"
#include "operations/info/erase/erase_word.h"

class BMICDevice;

struct EraseTarget {
    DriveKind kind;
    std::uint16_t number;
};

/// Only a controller for many drives of the target's kind keeps erase words for them.
bool hasEraseWord(DriveLimits controller, EraseTarget target);

/// Sends the word for one drive, and leaves the erases of all others alone. Not supported without `hasEraseWord`.
Core::OperationReturn requestErase(BMICDevice& transport, EraseTarget target, EraseWord word);
