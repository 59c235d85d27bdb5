#include "core/operation_registry.h"

#include "core/device_operation.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct OperationNames {
    std::map<std::string, Core::OperationRegistry*, std::less<>> deviceTypes;
    std::set<std::pair<std::string, std::string>> declaredPairs; ///< Device type, operation.
    std::map<std::string, std::shared_ptr<DeviceOperationCreatorBase>, std::less<>> creators;
};

OperationNames& operationNames()
{
    return Core::processState<OperationNames>();
}

bool isAttached(const Core::OperationRegistry& operations, std::string_view name)
{
    return std::any_of(operations.Prototypes().begin(), operations.Prototypes().end(),
                       [&](const Core::OperationPtr& prototype) { return prototype->name() == name; });
}

} // namespace

void RegisterDeviceTypeName(std::string_view typeName, Core::OperationRegistry& operations)
{
    operationNames().deviceTypes.emplace(typeName, &operations);
}

Core::OperationRegistry* FindDeviceTypeName(std::string_view typeName)
{
    const auto& types = operationNames().deviceTypes;
    const auto found = types.find(typeName);
    return found == types.end() ? nullptr : found->second;
}

void RegisterOperationCreator(std::string_view typeName, std::shared_ptr<DeviceOperationCreatorBase> creator,
                              bool attachNow)
{
    OperationNames& names = operationNames();
    Core::OperationPtr operation = creator->Create();
    if (!names.declaredPairs.emplace(typeName, operation->name()).second)
        return;
    names.creators.emplace(operation->name(), std::move(creator));

    Core::OperationRegistry* operations = FindDeviceTypeName(typeName);
    if (attachNow && operations)
        operations->AddPrototype(std::move(operation));
}

bool EnableOperationForDeviceType(std::string_view typeName, std::string_view operationName)
{
    const OperationNames& names = operationNames();
    Core::OperationRegistry* operations = FindDeviceTypeName(typeName);
    if (!operations || !names.declaredPairs.contains({std::string(typeName), std::string(operationName)}))
        return false;

    if (!isAttached(*operations, operationName))
        operations->AddPrototype(names.creators.find(operationName)->second->Create());
    return true;
}
