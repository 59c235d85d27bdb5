#pragma once

#include "common/byte_view.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Hands a firmware image to the controller in segments and has it flashed. It runs after the next reboot.
class WriteFlashArrayControllerFirmware final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    /// Its availability, which the tree judges whether or not the controller lists the operation yet.
    static Core::FilterReturn judgeController(const Schema::ArrayController& controller);
    /// Whether the file holds an image that the flash takes, as it reads the file before it sends anything: the
    /// failure that the flash would return, or a success. The file is only read.
    static Core::OperationReturn judgeImageFile(const std::string& fileName);
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    void transferSegments(Schema::ArrayController& controller, Common::ByteView image,
                          Core::OperationReturn& result) const;
    void flashCollectedImage(Schema::ArrayController& controller, Core::OperationReturn& result) const;
};

/// Does not wait for the controller to come back.
class WriteSoftResetArrayController final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER,
                                  Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Switches the controller to the other of its two ROM images.
class WriteToggleActiveRomImage final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
