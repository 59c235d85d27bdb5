#include "operations/discovery/rereading.h"

#include "core/change_record.h"
#include "core/device.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/discovery/enclosures/enclosures.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/encryption_filters.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {

bool leavesConfigurationUnread(const Core::OperationReturn& result)
{
    // Arrays are not even looked for on a controller that could not be read. A logical drive whose configuration was
    // not read has no level or size, and a drive that could not be identified no place: a script would name neither.
    return !result &&
           result.HasAnyAttributeValue(ATTR_NAME_OPERATION_NAME,
                                       {OPERATION_READ_ARRAY_CONTROLLER_INFO, OPERATION_DISCOVER_ARRAYS,
                                        OPERATION_DISCOVER_LOGICAL_DRIVES, OPERATION_DISCOVER_PHYSICAL_DRIVES,
                                        OPERATION_READ_LOGICAL_DRIVE_INFO, OPERATION_READ_PHYSICAL_DRIVE_INFO});
}

bool followsAChange()
{
    const Core::ChangeRecord& record = Core::changesOfThisRun();
    return !record.isEmpty() || record.isChanging();
}

bool missedGuardedPage(const Core::Device& device)
{
    // A failed read of the configuration is not read again: a reading after it does not restore all that it dropped.
    // The mode that the controller is to have after its next restart is read apart, and a creation is judged by it.
    return missedEncryptionPage(device) || !isPendingModeRead(device);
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

bool mayReadAgain(const Core::ResultList& results)
{
    return std::ranges::none_of(results, leavesConfigurationUnread);
}

Core::ResultList reenumerateRereadingMissed(Core::Device& controller)
{
    Core::ResultList results = controller.Reenumerate();
    const bool missed = missedGuardedPageToReadAgain(controller) || missedBoxMap(controller, results);
    return missed && mayReadAgain(results) ? controller.Reenumerate() : results;
}

} // namespace Operations
