#pragma once

#include "os/requests.h"

/// Tells the run's record of changes (core/change_record.h) of a command that carried data to its device and
/// succeeded, and the record of failed commands (core/failed_commands.h) of one that failed, by its own kind: whether
/// it `changes` its device or only reads its state, which the direction of its data does not always tell (a reading
/// that sends its question first, an action that carries no data). The BMIC, SCSI and logical-drive commands say here
/// how each of theirs ended. The ATA, NVMe and SMP commands say nothing here: those that the tool sends read, but for
/// the sanitize of an ATA drive, which the erase of a physical drive sends and no script asks for.
void noteDelivery(Interface::SysMod::Command::Direction direction, bool succeeded, bool changes);

/// Called as a command goes to its device. A signal that waits for the run to say what it changed ends the run here
/// where the command carries data, so that nothing more is changed after it, or where no write that has changed a
/// device is under way; the reads of one that is go on, so that it can end and tell what it did. A command that
/// carries data may change its device however it ends, so from here on a signal waits too.
void beforeSending(Interface::SysMod::Command::Direction direction);
