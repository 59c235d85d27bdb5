#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

/// Rediscovers the configuration and spares the enclosures: it goes only through controllers, arrays and logical
/// drives. The drives in cages stay as they were last read.
class LogicalReenumeratePredicate final : public Core::Device::ReenumeratePredicate {
public:
    bool ShouldDiscover(const Core::Device& device, std::string_view operation) const override;
    bool ShouldDescend(const Core::Device& device, Pass pass) const override;
    bool ShouldRediscoverChildren(const Core::Device& device) const override;
};

namespace Operations {

/// Reenumerates a controller with the policy above. Its result is the first failure of that run, if there is one.
class WriteStorageReenumerate final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REENUMERATE, Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
