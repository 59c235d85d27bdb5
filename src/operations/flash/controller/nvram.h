#pragma once

// The NVRAMs that a controller reaches over I2C. Asking for the availability or the arguments sends commands.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Writes the caller's buffer, and verifies it by reading it back.
class WriteFlashNVRAM final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_NVRAM, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Copies the 256 bytes into a file. It counts as a write, so that no reenumeration performs it.
class ReadNVRAM final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_READ_NVRAM, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
