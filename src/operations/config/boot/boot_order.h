#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/mod_root.h"

namespace Operations {

/// Makes a controller the first from which a legacy BIOS boots. Some of its statuses are unavailable reasons.
class WriteSetBootController final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_BOOT_CONTROLLER, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Makes ATTR_NAME_BOOT_DEVICE_ORDER the kind of device that a legacy BIOS tries first.
class WriteSetBootDevice final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_BOOT_DEVICE, Schema::ModRoot> {
public:
    Core::FilterReturn availability(Schema::ModRoot& root) const override;
    void describeArguments(Schema::ModRoot& system, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
