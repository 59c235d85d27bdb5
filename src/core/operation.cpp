#include "core/operation.h"

#include "interface/vocabulary.h"

namespace Core {

OperationReturn performByName(Device& device, std::string_view name, const DeviceOperation::ArgumentList& arguments)
{
    const OperationPtr operation = device.GetOperation(name);
    if (!operation) {
        OperationReturn refused = failure().with(Interface::Vocabulary::ATTR_NAME_OPERATION_NAME, name);
        if (const auto refusal = device.GetUnavailableOperation(name))
            refused.SetAttributes(*refusal);
        return refused;
    }

    for (const DeviceOperation::Argument& argument : arguments)
        operation->addArgument(argument);
    return device.PerformOperation(operation);
}

} // namespace Core
