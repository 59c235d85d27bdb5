#include "operations/flash/flash_hold.h"

namespace Operations {

FlashHold::StepHold::StepHold()
{
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
}

bool FlashHold::isToStop()
{
    return Common::Synchronization::SignalsHeldBack::isOneWaiting();
}

} // namespace Operations
