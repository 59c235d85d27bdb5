#pragma once

#include "core/attribute_source.h"
#include "core/fwd.h"

namespace Core {

/// Whether an operation may run on a device, and if not: the reason, a comment and advice, as attributes.
class [[nodiscard]] FilterReturn : public AttributeSource {
public:
    bool IsAvailable() const { return m_available; }
    explicit operator bool() const { return m_available; }
    std::string GetUnavailableReason() const;

    // A chain of checks in which the first to fail decides:
    //
    //     return available().require(FilterControllerStatus(), controller).require(hasCache, reason, comment);

    /// While still available: applies the filter and adopts its result.
    FilterReturn& require(const Filter& filter, Device& device);

    /// While still available: adopts the outcome of checks that have been made already.
    FilterReturn& require(const FilterReturn& outcome);

    /// While still available: refuses unless the condition holds. An empty comment or advice is not published.
    FilterReturn& require(bool condition, std::string_view reason, std::string_view comment = {},
                          std::string_view advice = {});
    FilterReturn& refuseIf(bool condition, std::string_view reason, std::string_view comment = {},
                           std::string_view advice = {});

    /// Whatever came before: a refusal in the outcome replaces the reason, and the comment and advice that it gives;
    /// an earlier comment or advice stays where it gives none.
    FilterReturn& adoptRefusal(const FilterReturn& outcome);

    /// Refuses, replacing an earlier reason but neither its comment nor its advice.
    FilterReturn& SetUnavailableReason(std::string_view reason);
    void SetUnavailableReasonComment(std::string_view comment);
    void SetFixAdvice(std::string_view advice);

private:
    bool m_available = true;
};

FilterReturn available();
FilterReturn unavailable(std::string_view reason, std::string_view comment = {}, std::string_view advice = {});

/// A rule of availability that several operations, or an operation and a search, have in common.
class Filter {
public:
    virtual ~Filter() = default;
    virtual FilterReturn Apply(Device& device) const = 0;
};

/// Allows everything.
class NullFilter final : public Filter {
public:
    FilterReturn Apply(Device&) const override { return {}; }
};

} // namespace Core
