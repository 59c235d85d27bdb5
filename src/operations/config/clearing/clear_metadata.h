#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// The controller's clear command as it is, without any safeguard: for everything, or for what one drive carries.
class WriteClearControllerConfigBMIC final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC,
                                  Schema::ArrayController, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// Erases the metadata (RIS) for which a controller hides a drive from the host: of one drive, or of all such drives.
class WriteClearRIS final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CLEAR_RIS,
                                                        Schema::ArrayController, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::FilterReturn availability(Schema::PhysicalDrive& drive) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// Makes the controller forget all its logical drives, in use or not.
Core::OperationReturn sendClearConfiguration(BMICDevice& transport);

} // namespace Operations
