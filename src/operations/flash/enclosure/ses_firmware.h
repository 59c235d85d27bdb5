#pragma once

// The plain operations on an enclosure processor. Neither waits for it to restart, nor looks for it afterwards.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// Downloads an image from the caller's memory, in the WRITE BUFFER mode that the caller chooses.
class WriteFlashSESFirmware final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_SES_FIRMWARE, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& sep) const override;
    void describeArguments(Schema::SEP& sep, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;

private:
    Core::OperationReturn download(Schema::SEP& sep, std::uint8_t mode) const;
};

/// Activates the firmware that an earlier download has left pending.
class WriteResetSEP final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_RESET_SEP, Schema::SEP> {
public:
    Core::FilterReturn availability(Schema::SEP& sep) const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
};

} // namespace Operations
