#include "operations/config/mirror/free_numbers.h"

#include "core/device_queries.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"

namespace Operations {

FreeLogicalDriveNumbers::FreeLogicalDriveNumbers(const Schema::Array& array) : m_used(DriveLimits(array))
{
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(findControllerOrHBA(array)))
        m_used.set(drive->GetDriveNumber());
}

std::uint16_t FreeLogicalDriveNumbers::take()
{
    std::uint16_t number = 0;
    while (m_used.test(number))
        ++number;
    m_used.set(number);
    return number;
}

} // namespace Operations
