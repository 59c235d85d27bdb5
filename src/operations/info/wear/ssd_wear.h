// The wear of a solid-state drive, whoever reports it.
#pragma once

#include "core/attribute_source.h"

#include <cstdint>

namespace Operations {

struct SsdWear {
    double utilization = 0; ///< The percentage of the rated endurance that has been used. May exceed 100.
    double powerOnHours = 0;

    /// Whether there is anything to extrapolate from.
    bool hasRate() const { return utilization > 0 && powerOnHours > 0; }
};

/// What the maker's SAS and SATA drives record.
struct WearLog {
    std::uint16_t powerOnHours = 0;
    std::uint16_t hundredthsOfPercentUsed = 0;
    bool isFull = false;

    SsdWear wear() const { return {hundredthsOfPercentUsed / 100.0, static_cast<double>(powerOnHours)}; }
};

void publishWearLog(Core::AttributeSource& drive, const WearLog& log);

/// Publishes the days that the drive has left if it goes on wearing at its average rate, and the two warnings. Without
/// a rate it publishes no days, and that there is nothing to warn of.
void estimateSsdWear(Core::AttributeSource& drive, SsdWear wear);

} // namespace Operations
