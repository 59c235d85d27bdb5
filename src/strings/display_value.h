#pragma once

#include "strings/string_mapper.h"

/// The text that a user reads for one value of an attribute. Sizes, ordinals, percentages and delays are formatted;
/// every other value is looked up as a key, and without a mapper stands for itself.
///
/// `deviceType` is the ATTR_NAME_TYPE of the device that carries the attribute. It matters only for free and total
/// blocks, and may be empty.
std::string formatDisplayValue(std::string_view name, std::string_view value, std::string_view deviceType = {},
                               const StringMapperPtr& mapper = defaultStringMapper());

/// "33.33%"
std::string formatPercent(std::string_view value, int decimals);

/// A number that counts from 0, as users count.
std::string formatOneBased(std::string_view value);
