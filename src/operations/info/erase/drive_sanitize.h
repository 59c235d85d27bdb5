// A drive's own sanitize commands, in both command sets.
#pragma once

#include "core/operation_return.h"
#include "operations/info/erase/erase_word.h"

class ATADevice;
class SCSIDevice;

// These return as soon as the drive has begun. A request that names no sanitize method gets an overwrite.

/// Goes through OPERATION_SEND_ATA_COMMAND, and is not supported on a drive that does not offer it.
Core::OperationReturn startAtaSanitize(Core::Device& drive, EraseWord request);
Core::OperationReturn startScsiSanitize(SCSIDevice& drive, EraseWord request);

// These also ask a drive whose sanitize has failed to leave that state, so they may report a failure only once.

EraseProgress getAtaSanitizeStatus(ATADevice& drive);
EraseProgress getScsiSanitizeStatus(SCSIDevice& drive);
