#include "operations/discovery/logical_reenumeration.h"

#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;

namespace {

bool carriesConfiguration(const Core::Device& device)
{
    return device.HasAnyAttributeValue(
        ATTR_NAME_TYPE, {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_ARRAY, ATTR_VALUE_TYPE_LOGICAL_DRIVE});
}

} // namespace

// A device whose children are rediscovered must run all its discoveries, or it would lose what the others report.
bool LogicalReenumeratePredicate::ShouldDiscover(const Core::Device& device, std::string_view) const
{
    return carriesConfiguration(device);
}

bool LogicalReenumeratePredicate::ShouldDescend(const Core::Device& device, Pass) const
{
    return carriesConfiguration(device);
}

bool LogicalReenumeratePredicate::ShouldRediscoverChildren(const Core::Device& device) const
{
    return carriesConfiguration(device);
}

namespace Operations {

Core::FilterReturn WriteStorageReenumerate::availability(Schema::ArrayController& controller) const
{
    return FilterControllerStatusNoEncryptionLockoutCheck().Apply(controller);
}

Core::OperationReturn WriteStorageReenumerate::visit(Schema::ArrayController& controller)
{
    for (const Core::OperationReturn& result : controller.Reenumerate(LogicalReenumeratePredicate())) {
        if (!result)
            return result;
    }
    return Core::success();
}

} // namespace Operations
