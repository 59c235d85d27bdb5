#include "commands/delivered_data.h"

#include "common/sync/stop_after_change.h"
#include "core/change_record.h"
#include "core/failed_commands.h"
#include "os/senders.h"

void noteDelivery(Interface::SysMod::Command::Direction direction, bool succeeded, bool changes)
{
    if (succeeded && Interface::SysMod::Command::writesData(direction))
        Core::changesOfThisRun().noteSentData();
    else if (!succeeded && !Core::SysMod::isSendHeld())
        Core::noteFailedCommand(changes);
}

void beforeSending(Interface::SysMod::Command::Direction direction)
{
    using Common::Synchronization::StopAfterChange;
    const bool writes = Interface::SysMod::Command::writesData(direction);
    if (StopAfterChange::isWaiting() && (writes || !Core::changesOfThisRun().isChanging()))
        StopAfterChange::honour();
    if (writes)
        Core::changesOfThisRun().noteSending();
}
