#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Changes the settings of the controller's cache in one write: the shares of reads and writes, the write cache without
/// a battery, the waiting for room, and which logical drives it serves.
///
/// ATTR_NAME_UNIQUE_ID names a logical drive. The relative actions start from the drives that the tree shows with the
/// accelerator, the other two from none. A setting that the controller lacks is ignored.
class WriteManageArrayAccelerator final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// Whether the filter refuses for what the controller is and holds (no cache board where one is needed, SSD
    /// caching without a battery, no cache operations, no logical drive that uses the cache), whatever passing state
    /// it reports first.
    static bool refusesForWhatItHolds(const Schema::ArrayController& controller);

    /// Whether `readLogicalDrives`, those of the controller whose reads all succeeded, settle refusesForWhatItHolds
    /// where the reading may have missed others or left them unread: a logical drive more can bring one that uses the
    /// cache or SSD caching, and takes away neither.
    static bool isSettledBy(const Schema::ArrayController& controller, const Core::DeviceList& readLogicalDrives);

    /// The refusal of the filter that turns on the controller alone, as it stands once it holds logical drives of
    /// which the tree knows nothing yet (after a clearing, say): available where what decides turns on which logical
    /// drives it holds. `cachesOnSsd` tells whether some of them will cache on SSDs.
    static Core::FilterReturn judgeWhateverItHolds(Schema::ArrayController& controller, bool cachesOnSsd);

    // The controller once it is cleared and holds logical drives again, of which the tree knows nothing yet:
    // `hasCacheableDrive` tells whether one of them can use the cache, `cachesOnSsd` whether some cache on SSDs and
    // `hasCachingLogicalDrives` whether some are either end of an SSD cache pair.

    /// The filter's refusal then, down to the logical drives that use the cache; available where what decides is set
    /// by the run first: the write cache without a battery, which SSD caching without one turns on, or a cache that is
    /// off, which is judged by a read of why.
    static Core::FilterReturn judgeRebuilt(Schema::ArrayController& controller, bool cachesOnSsd,
                                           bool hasCacheableDrive);
    /// What it offers then: the logical drives that the tree shows are gone, so none of them.
    static Core::CapabilityPtr offerWhenRebuilt(const Schema::ArrayController& controller,
                                                bool hasCachingLogicalDrives);
    /// Why the write refuses a new share of the cache, where `hasCachingLogicalDrives` tells whether the controller
    /// holds some (the tree's, or those it will hold then); success where it takes one.
    static Core::OperationReturn judgeShareChange(const Schema::ArrayController& controller,
                                                  bool hasCachingLogicalDrives);
};

} // namespace Operations
