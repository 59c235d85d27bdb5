#pragma once

// Results and refusals in assertions. A failing one shows all their attributes.

#include "core/filter.h"
#include "core/operation_return.h"

#include <gmock/gmock.h>

namespace Core {

void PrintTo(const AttributeSource& attributes, std::ostream* out);
void PrintTo(const OperationReturn& result, std::ostream* out);
void PrintTo(const FilterReturn& result, std::ostream* out);

} // namespace Core

namespace Testing {

/// For a device, a result or a refusal.
testing::Matcher<const Core::AttributeSource&> Has(std::string name, std::string text);

testing::Matcher<const Core::AttributeSource&> Succeeds();
testing::Matcher<const Core::AttributeSource&> HasStatus(std::string status);
testing::Matcher<const Core::AttributeSource&> FailsWith(std::string failureReason);

/// For a filter's result, or that of an operation that was not available.
testing::Matcher<const Core::AttributeSource&> IsRefused(std::string unavailableReason);
testing::Matcher<const Core::FilterReturn&> IsAvailable();

} // namespace Testing
