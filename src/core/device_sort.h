#pragma once

#include "core/device.h"

struct AttributeSortKey {
    std::string m_attributeName;
    bool m_descending = false;
};

/// Orders a range of device pointers by the 64-bit number in an attribute, 0 where there is none. Devices with equal
/// numbers do not keep their order: see Common::sort.
template <typename Iterator>
void sortByAttribute(Iterator first, Iterator last, const AttributeSortKey& key)
{
    std::vector<std::pair<std::uint64_t, std::iter_value_t<Iterator>>> numbered;
    for (Iterator device = first; device != last; ++device)
        numbered.emplace_back((*device)->GetNumber(key.m_attributeName), *device);

    Common::sort(numbered.begin(), numbered.end(), [&](const auto& left, const auto& right) {
        return key.m_descending ? right.first < left.first : left.first < right.first;
    });
    for (auto& [number, device] : numbered)
        *first++ = std::move(device);
}

/// The same sort, under the name by which the code that plans array layouts knows it.
template <typename Iterator>
void sortDevicesByAttribute(Iterator first, Iterator last, const AttributeSortKey& key)
{
    sortByAttribute(first, last, key);
}
