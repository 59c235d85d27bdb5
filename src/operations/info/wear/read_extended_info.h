#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Asks a solid-state drive itself about its wear and health. Always succeeds.
class ReadExtendedInfo final : public Core::ReadOperation<Interface::Vocabulary::OPERATION_READ_EXTENDED_INFO,
                                                          Schema::PhysicalDrive, Schema::NonKorvanePhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& drive) const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonKorvanePhysicalDrive& drive) override;
};

} // namespace Operations
