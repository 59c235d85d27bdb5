#include "core/operation_return.h"

#include "common/text.h"
#include "interface/vocabulary.h"

#include <vector>

using namespace Interface::Vocabulary;

namespace Core {
namespace {

OperationReturn argumentFailure(std::string_view status, std::string_view name)
{
    OperationReturn result;
    setArgumentStatus(status, name, result);
    return result;
}

} // namespace

OperationReturn::OperationReturn() : OperationReturn(ATTR_VALUE_STATUS_SUCCESS) {}

OperationReturn::OperationReturn(std::string_view status)
{
    SetStatus(status);
}

bool OperationReturn::IsSuccess() const
{
    return HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SUCCESS);
}

std::string OperationReturn::GetStatus() const
{
    return GetValueFor(ATTR_NAME_STATUS);
}

std::string OperationReturn::GetFailureReason() const
{
    return GetValueFor(ATTR_NAME_OPERATION_FAILURE_REASON);
}

void OperationReturn::SetStatus(std::string_view status)
{
    SetAttribute(ATTR_NAME_STATUS, status);
}

void OperationReturn::SetFailure(std::string_view reason)
{
    SetStatus(ATTR_VALUE_STATUS_FAILURE);
    AddAttribute(ATTR_NAME_OPERATION_FAILURE_REASON, reason);
}

void OperationReturn::SetChangeMade()
{
    SetFlag(ATTR_NAME_OPERATION_CHANGE_MADE, true);
}

bool OperationReturn::IsChangeMade() const
{
    return IsAttributeTrue(ATTR_NAME_OPERATION_CHANGE_MADE);
}

void OperationReturn::SetReadFailed()
{
    SetFlag(ATTR_NAME_OPERATION_READ_FAILED, true);
}

bool OperationReturn::IsReadFailed() const
{
    return IsAttributeTrue(ATTR_NAME_OPERATION_READ_FAILED);
}

OperationReturn OperationReturn::with(std::string_view name, AttributeValue value) &&
{
    AddAttribute(name, std::move(value));
    return std::move(*this);
}

OperationReturn afterChange(OperationReturn result)
{
    if (!result)
        result.SetChangeMade();
    return result;
}

OperationReturn readFailure(OperationReturn result)
{
    if (!result)
        result.SetReadFailed();
    return result;
}

void nameLogicalDrives(std::span<const std::uint16_t> changed, std::span<const std::uint16_t> unchanged,
                       OperationReturn& result)
{
    const auto publish = [&](std::string_view name, std::span<const std::uint16_t> numbers) {
        std::vector<std::string> texts;
        for (const std::uint16_t number : numbers)
            texts.push_back(std::to_string(number));
        if (!texts.empty())
            result.SetAttribute(name, Common::join(texts, ","));
    };
    publish(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES, changed);
    publish(ATTR_NAME_OPERATION_UNCHANGED_LOGICAL_DRIVES, unchanged);
}

OperationReturn success()
{
    return {};
}

OperationReturn failure(std::string_view reason)
{
    OperationReturn result;
    result.SetFailure(reason);
    return result;
}

OperationReturn refusal(std::string_view reason)
{
    return OperationReturn(ATTR_VALUE_STATUS_FAILED).with(ATTR_NAME_OPERATION_FAILURE_REASON, reason);
}

OperationReturn notSupported()
{
    return OperationReturn(ATTR_VALUE_STATUS_NOT_SUPPORTED);
}

OperationReturn missingArgument(std::string_view name)
{
    return argumentFailure(ATTR_VALUE_STATUS_ARGUMENT_MISSING, name);
}

OperationReturn invalidArgument(std::string_view name)
{
    return argumentFailure(ATTR_VALUE_STATUS_ARGUMENT_INVALID, name);
}

OperationReturn resultList(ResultList results)
{
    return OperationReturn(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST)
        .with(ATTR_NAME_OPERATION_RETURN_LIST, std::move(results));
}

} // namespace Core

void setArgumentStatus(std::string_view status, std::string_view argumentName, Core::OperationReturn& result)
{
    result.AddAttribute(ATTR_NAME_STATUS, status);
    result.AddAttribute(ATTR_NAME_ARGUMENT_NAME, argumentName);
}
