#pragma once

// What an array or a logical drive is used for. Any other device passes.

#include "core/filter.h"

#include <string_view>

/// A data array or a data logical drive. With `cacheArray`, an array must be a cache array instead.
class FilterIsDataLogicalDevice final : public Core::Filter {
public:
    /// What it says of an array of the type, for one that is not made yet.
    static Core::FilterReturn judgeArrayType(std::string_view arrayType, bool cacheArray = false);

    explicit FilterIsDataLogicalDevice(bool cacheArray = false) : m_cacheArray(cacheArray) {}
    Core::FilterReturn Apply(Core::Device& device) const override;

private:
    bool m_cacheArray;
};

/// Not the backup half of a split mirror, by its own type.
class FilterIsNotBackupLogicalDevice final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

/// Not a backup logical drive, nor an array that holds one.
class FilterIsNotBackupSet final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};
