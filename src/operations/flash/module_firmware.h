#pragma once

// The small processors around a controller, each of which takes its whole image in one controller command. The image
// comes from memory only, although two of them advertise a file name.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/storage_enclosure.h"

namespace Operations {

/// Flashes the controller's flash-backed write cache module.
class WriteFlashFBWC final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_FBWC, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Flashes the carrier in which a drive sits.
class WriteFlashDriveQuillon final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_DRIVE_QUILLON, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Schema::PhysicalDrive& drive) const override;
    void describeArguments(Schema::PhysicalDrive& drive, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

/// Flashes the microcontroller of a drive backplane.
class WriteFlashBackplanePIC final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_BACKPLANE_PIC,
                                  Schema::StorageEnclosure> {
public:
    Core::FilterReturn availability(Schema::StorageEnclosure& enclosure) const override;
    void describeArguments(Schema::StorageEnclosure& enclosure, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
