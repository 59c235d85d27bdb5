#pragma once

// One-button disaster recovery (OBDR): a tape drive poses as a CD-ROM drive, so that the host can boot from it. The
// tree shows a change after the next discovery.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/drive/tape_drive.h"

namespace Operations {

class WriteDisableOBDRMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_DISABLE_OBDR_MODE, Schema::TapeDrive> {
public:
    Core::FilterReturn availability(Schema::TapeDrive& drive) const override;
    Core::OperationReturn visit(Schema::TapeDrive& drive) override;
};

/// First performs OPERATION_WRITE_DISABLE_OBDR_MODE on every device of the host that offers it.
class WriteEnableOBDRMode final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_ENABLE_OBDR_MODE, Schema::TapeDrive> {
public:
    Core::FilterReturn availability(Schema::TapeDrive& drive) const override;
    Core::OperationReturn visit(Schema::TapeDrive& drive) override;
};

} // namespace Operations
