#pragma once

#include "os/requests.h"

/// Tells the run's record of changes (core/change_record.h) of a command that carried data to its device and
/// succeeded. The BMIC, SCSI and logical-drive commands say here how each of theirs ended; the ATA, NVMe and SMP
/// commands that the tool sends only read.
void noteDelivery(Interface::SysMod::Command::Direction direction, bool succeeded);
