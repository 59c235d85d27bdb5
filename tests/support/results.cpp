#include "tests/support/results.h"

#include "interface/vocabulary.h"

namespace Core {

void PrintTo(const AttributeSource& attributes, std::ostream* out)
{
    *out << '{';
    for (const auto& [name, value] : attributes.Attributes())
        *out << "\n    " << name << " = " << value.toString();
    *out << '}';
}

void PrintTo(const OperationReturn& result, std::ostream* out)
{
    PrintTo(static_cast<const AttributeSource&>(result), out);
}

void PrintTo(const FilterReturn& result, std::ostream* out)
{
    PrintTo(static_cast<const AttributeSource&>(result), out);
}

} // namespace Core

namespace Testing {

using namespace Interface::Vocabulary;
using AttributeMatcher = testing::Matcher<const Core::AttributeSource&>;

namespace {

MATCHER_P2(HasText, name, text, "has " + name + " = " + text)
{
    return arg.HasAttributeValue(name, text);
}

MATCHER(Available, "is available")
{
    return arg.IsAvailable();
}

} // namespace

AttributeMatcher Has(std::string name, std::string text)
{
    return HasText(std::move(name), std::move(text));
}

AttributeMatcher Succeeds()
{
    return HasStatus(ATTR_VALUE_STATUS_SUCCESS);
}

AttributeMatcher HasStatus(std::string status)
{
    return Has(ATTR_NAME_STATUS, std::move(status));
}

AttributeMatcher FailsWith(std::string failureReason)
{
    return testing::AllOf(testing::Not(Succeeds()), Has(ATTR_NAME_OPERATION_FAILURE_REASON, std::move(failureReason)));
}

AttributeMatcher IsRefused(std::string unavailableReason)
{
    return Has(ATTR_NAME_UNAVAILABLE_REASON, std::move(unavailableReason));
}

testing::Matcher<const Core::FilterReturn&> IsAvailable()
{
    return Available();
}

} // namespace Testing
