#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/mod_root.h"

#include <span>

// The operations through which a client sets the library's process-wide switches. None of them touches a device.

namespace Operations {

/// Replaces the mask of controller models: ATTR_NAME_MASK_TYPE, and one ATTR_NAME_CONTROLLER_NAME for each model.
class WriteAllowedControllerDiscovery final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY,
                                  Schema::ModRoot> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

/// Sets Schema::busRescanSwitches() from ATTR_NAME_BUS_RESCAN_TYPE.
class WriteBusRescanType final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_BUS_RESCAN_TYPE, Schema::ModRoot> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

/// A switch of Schema::capabilityMask(), and the argument of OPERATION_WRITE_SET_CAPABILITY_MASK that sets it.
struct CapabilityMaskSwitch {
    bool Interface::StorageMod::GlobalCapabilityMaskClass::*member;
    const char* argument;
    const char* enable;
    const char* disable;
};

/// Every switch of the mask, each once.
std::span<const CapabilityMaskSwitch> capabilityMaskSwitches();

/// Sets those switches of Schema::capabilityMask() that the arguments name. Other arguments are ignored.
class WriteSetCapabilityMask final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_CAPABILITY_MASK, Schema::ModRoot> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

/// On the root, switches the command cache as a whole; on a controller, that controller's part in it.
class WriteCacheSettings final : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CACHE_SETTINGS,
                                                             Schema::ModRoot, Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
