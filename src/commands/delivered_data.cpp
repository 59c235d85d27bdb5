#include "commands/delivered_data.h"

#include "core/change_record.h"

void noteDelivery(Interface::SysMod::Command::Direction direction, bool succeeded)
{
    if (succeeded && Interface::SysMod::Command::writesData(direction))
        Core::changesOfThisRun().noteSentData();
}
