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

bool missedGuardedPageAfterChange(const Core::Device& device)
{
    return followsAChange() && missedGuardedPage(device);
}

Core::ResultList reenumerateRereadingMissed(Core::Device& controller)
{
    Core::ResultList results = controller.Reenumerate();
    return missedGuardedPageAfterChange(controller) || missedBoxMap(controller, results) ? controller.Reenumerate()
                                                                                         : results;
}

} // namespace Operations
