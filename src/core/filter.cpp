#include "core/filter.h"

#include "interface/vocabulary.h"

namespace Core {

using namespace Interface::Vocabulary;

std::string FilterReturn::GetUnavailableReason() const
{
    return GetValueFor(ATTR_NAME_UNAVAILABLE_REASON);
}

FilterReturn& FilterReturn::require(const Filter& filter, Device& device)
{
    if (m_available)
        *this = filter.Apply(device);
    return *this;
}

FilterReturn& FilterReturn::require(const FilterReturn& outcome)
{
    if (m_available)
        *this = outcome;
    return *this;
}

FilterReturn& FilterReturn::require(bool condition, std::string_view reason, std::string_view comment,
                                    std::string_view advice)
{
    return refuseIf(!condition, reason, comment, advice);
}

FilterReturn& FilterReturn::refuseIf(bool condition, std::string_view reason, std::string_view comment,
                                     std::string_view advice)
{
    if (m_available && condition)
        *this = unavailable(reason, comment, advice);
    return *this;
}

FilterReturn& FilterReturn::adoptRefusal(const FilterReturn& outcome)
{
    if (outcome)
        return *this;
    SetUnavailableReason(outcome.GetUnavailableReason());
    for (const std::string_view words : {ATTR_NAME_UNAVAILABLE_REASON_COMMENT, ATTR_NAME_FIX_ADVICE}) {
        if (outcome.HasAttribute(words))
            SetAttribute(words, outcome.GetAttribute(words));
    }
    return *this;
}

FilterReturn& FilterReturn::SetUnavailableReason(std::string_view reason)
{
    m_available = false;
    SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, reason);
    return *this;
}

void FilterReturn::SetUnavailableReasonComment(std::string_view comment)
{
    SetAttribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT, comment);
}

void FilterReturn::SetFixAdvice(std::string_view advice)
{
    SetAttribute(ATTR_NAME_FIX_ADVICE, advice);
}

FilterReturn available()
{
    return {};
}

FilterReturn unavailable(std::string_view reason, std::string_view comment, std::string_view advice)
{
    FilterReturn refusal;
    refusal.SetUnavailableReason(reason);
    if (!comment.empty())
        refusal.SetUnavailableReasonComment(comment);
    if (!advice.empty())
        refusal.SetFixAdvice(advice);
    return refusal;
}

} // namespace Core
