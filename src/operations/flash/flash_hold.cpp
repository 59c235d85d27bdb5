#include "operations/flash/flash_hold.h"

#include <atomic>

namespace Operations {

FlashHold::StepHold::StepHold()
{
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
}

namespace {

std::atomic<bool>& isFlashStopped()
{
    static std::atomic<bool> stopped{false};
    return stopped;
}

} // namespace

bool FlashHold::isToStop()
{
    return Common::Synchronization::SignalsHeldBack::isOneWaiting();
}

Core::OperationReturn FlashHold::stopped()
{
    isFlashStopped().store(true);
    return Core::failure();
}

bool FlashHold::takeStopped()
{
    return isFlashStopped().exchange(false);
}

} // namespace Operations
