#include "script/support/capabilities/lookups.h"

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/support/numbers.h"

using namespace Interface::Vocabulary;

namespace {

bool admits(const Core::CapabilityPtr& range, long long value)
{
    if (!range)
        return true;

    const auto bound = [&](const char* name) {
        return range->HasAttribute(name) ? parseInteger(range->GetValueFor(name)) : value;
    };
    return bound(ATTR_NAME_MINIMUM_VALUE) <= value && value <= bound(ATTR_NAME_MAXIMUM_VALUE);
}

} // namespace

Core::CapabilityPtr getCapabilities(const Core::DevicePtr& device, const Core::OperationPtr& operation)
{
    return device && operation ? operation->capability(*device) : nullptr;
}

Core::CapabilityPtr getCapabilities(const Core::DevicePtr& device, std::string_view operationName)
{
    return device ? getCapabilities(device, device->GetOperation(operationName)) : nullptr;
}

Core::CapabilityPtr findArgumentClass(const Core::CapabilityPtr& node, std::string_view argument)
{
    return node ? node->findClass(argument) : nullptr;
}

Core::CapabilityPtr findCapability(const Core::CapabilityPtr& node, std::string_view argument, std::string_view value)
{
    const Core::CapabilityPtr choices = findArgumentClass(node, argument);
    return choices ? choices->findInstance(value) : nullptr;
}

Core::CapabilityPtr dependentClass(const Core::CapabilityPtr& node)
{
    return node && node->HasChildren() ? node->Children().front() : nullptr;
}

std::string getDefaultCapabilityValue(const Core::CapabilityPtr& node, std::string_view argument)
{
    const Core::CapabilityPtr choices = dependentClass(node);
    const Core::CapabilityPtr choice = choices ? choices->defaultInstance() : nullptr;
    return choice ? choice->GetValueFor(argument) : "";
}

bool hasCapabilityOption(const Core::DevicePtr& device, const Core::OperationPtr& operation, std::string_view argument,
                         std::string_view value)
{
    return findCapability(getCapabilities(device, operation), argument, value) != nullptr;
}

bool isWithinCapabilityRange(const Core::CapabilityPtr& root, std::string_view argument, const std::string& value)
{
    return admits(findArgumentClass(root, argument), parseInteger(value));
}

bool isWithinCapabilityRange(const Core::DevicePtr& device, std::string_view operationName, std::string_view argument,
                             const std::string& value)
{
    return isWithinCapabilityRange(getCapabilities(device, operationName), argument, value);
}

bool isLengthWithinCapabilityRange(const Core::DevicePtr& device, std::string_view operationName,
                                   std::string_view argument, std::size_t length)
{
    return isWithinCapabilityRange(device, operationName, argument, std::to_string(length));
}
