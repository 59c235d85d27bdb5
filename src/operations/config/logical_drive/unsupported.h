#pragma once

#include "operations/config/unsupported_operation.h"

namespace Operations {

class WriteReenableLogicalDrive final
    : public UnsupportedWriteOperation<Interface::Vocabulary::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE> {};

class WriteSetVolumeMixFlag final
    : public UnsupportedWriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_VOLUME_MIX_FLAG> {};

} // namespace Operations
