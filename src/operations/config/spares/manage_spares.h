#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/spares/spare_candidates.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Gives an array the drives named by ATTR_NAME_UNIQUE_ID as its spares, in place of all that it has. The last
/// ATTR_NAME_SPARE_REBUILD_MODE counts; without one the mode stays, and without spares it is dedicated.
class WriteManageSpareDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_MANAGE_SPARE_DRIVE, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Whether spares are of use to the array as it stands, as the operation judges it: not to one of RAID 0 alone, nor of
/// one drive, unless the controller activates spares predictively.
Core::FilterReturn judgeUseForSpares(Schema::Array& array, const Core::Device& controller);

/// What the availability of the operation will say of an array once a change has made it as planned.
Core::FilterReturn judgeSparesOfPlannedArray(const PlannedArray& array, Schema::ArrayController& controller);

} // namespace Operations
