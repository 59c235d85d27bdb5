#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/storage_enclosure.h"

namespace Operations {

/// Makes the drives behind a device blink for ATTR_NAME_BLINK_INTERVAL seconds, in place of those that blink now. With
/// ATTR_NAME_CONCATENATE they join those, or with an interval of 0 leave them. A controller has one timer for all.
class WriteDeviceBlink final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_DEVICE_BLINK, Schema::ArrayController,
                                  Schema::Array, Schema::DriveCage, Schema::LogicalDrive, Schema::PhysicalDrive,
                                  Schema::StorageEnclosure> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

private:
    using DriveNumbers = std::vector<std::uint16_t>;

    Core::OperationReturn blinkDrives(const Core::Device& device, const DriveNumbers& drives) const;
};

} // namespace Operations
