#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Chooses with ATTR_NAME_SPARE_MODE whether spares take over from drives that only predict their failure. RAID 0
/// logical drives get or lose the spares of their arrays with that.
class WriteSetSpareMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_SPARE_MODE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// The filter as it judges the controller once it holds arrays and logical drives of which the tree knows nothing
    /// yet (after a clearing, say): available where what decides turns on them.
    static Core::FilterReturn judgeWhateverItHolds(Schema::ArrayController& controller);

    /// Whether the controller reports that it already uses `mode`, a value of ATTR_NAME_SPARE_MODE: setting that mode
    /// sends nothing, whatever the filter thinks of a change.
    static bool hasMode(const Core::Device& controller, std::string_view mode);
};

} // namespace Operations
