#pragma once

#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

#include <gmock/gmock.h>

namespace Testing {

using Numbers = std::vector<unsigned>;
using Texts = std::vector<std::string>;

template <typename Devices>
Numbers numbersOf(const Devices& devices, const char* attribute = Interface::Vocabulary::ATTR_NAME_DEVICE_NUMBER)
{
    Numbers numbers;
    for (const auto& device : devices)
        numbers.push_back(device->template GetNumber<unsigned>(attribute));
    return numbers;
}

template <typename Devices>
Texts valuesOf(const Devices& devices, const char* attribute)
{
    Texts values;
    for (const auto& device : devices)
        values.push_back(device->GetValueFor(attribute));
    return values;
}

/// The device numbers at the other end of an association.
inline Numbers linkedDrives(const Core::Device& device, std::string_view association)
{
    return numbersOf(Core::findAssociated(device, association));
}

inline Numbers unassignedDrives(const Core::Device& controller)
{
    return linkedDrives(controller, Interface::Vocabulary::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE);
}

} // namespace Testing
