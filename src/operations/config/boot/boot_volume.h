#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Makes ATTR_NAME_UNIQUE_ID the boot volume of ATTR_NAME_BOOT_VOLUME_PRECEDENCE; without that argument, sets
/// ATTR_NAME_BOOT_VOLUME_PRIMARY and _SECONDARY as given. An identifier has 32 hexadecimal digits; zeros mean none.
class WriteSetBootVolume final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_BOOT_VOLUME, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// The filter as it judges the controller once it holds logical drives of which the tree knows nothing yet (after
    /// a clearing, say): available where what decides turns on them.
    static Core::FilterReturn judgeWhateverItHolds(Core::Device& device);
};

} // namespace Operations
