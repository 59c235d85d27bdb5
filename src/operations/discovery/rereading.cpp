#include "operations/discovery/rereading.h"

#include "core/change_record.h"
#include "core/device.h"
#include "operations/discovery/enclosures/enclosures.h"
#include "operations/registry/filters/encryption_filters.h"

namespace Operations {

bool followsAChange()
{
    const Core::ChangeRecord& record = Core::changesOfThisRun();
    return !record.isEmpty() || record.isChanging();
}

bool missedGuardedPage(const Core::Device& device)
{
    // A failed read of the configuration is not read again: a reading after it does not restore all that it dropped.
    return missedEncryptionPage(device);
}

namespace {

/// The RereadingBeforeAChange that live.
unsigned rereadingsBeforeAChange = 0;

} // namespace

RereadingBeforeAChange::RereadingBeforeAChange()
{
    ++rereadingsBeforeAChange;
}

RereadingBeforeAChange::~RereadingBeforeAChange()
{
    --rereadingsBeforeAChange;
}

bool missedGuardedPageToReadAgain(const Core::Device& device)
{
    return (rereadingsBeforeAChange > 0 || followsAChange()) && missedGuardedPage(device);
}

Core::ResultList reenumerateRereadingMissed(Core::Device& controller)
{
    Core::ResultList results = controller.Reenumerate();
    return missedGuardedPageToReadAgain(controller) || missedBoxMap(controller, results) ? controller.Reenumerate()
                                                                                         : results;
}

} // namespace Operations
