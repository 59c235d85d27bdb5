#include "operations/discovery/rereading.h"

#include "core/change_record.h"
#include "core/device.h"
#include "core/process_state.h"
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

/// Of the run, as the record of its changes is: emptied with the rest of the process's state.
struct RereadingsBeforeAChange {
    unsigned live = 0;
};

unsigned& liveRereadingsBeforeAChange()
{
    return Core::processState<RereadingsBeforeAChange>().live;
}

} // namespace

RereadingBeforeAChange::RereadingBeforeAChange()
{
    ++liveRereadingsBeforeAChange();
}

RereadingBeforeAChange::~RereadingBeforeAChange()
{
    unsigned& live = liveRereadingsBeforeAChange();
    if (live > 0) // none where the process's state was emptied while it lived
        --live;
}

bool missedGuardedPageToReadAgain(const Core::Device& device)
{
    return (liveRereadingsBeforeAChange() > 0 || followsAChange()) && missedGuardedPage(device);
}

Core::ResultList reenumerateRereadingMissed(Core::Device& controller)
{
    Core::ResultList results = controller.Reenumerate();
    return missedGuardedPageToReadAgain(controller) || missedBoxMap(controller, results) ? controller.Reenumerate()
                                                                                         : results;
}

} // namespace Operations
