#include "commands/drive_maps.h"

#include <algorithm>

namespace {

Common::copy_ptr<REORDER_LOGICAL_DRIVES> extendedRenumberingHeader(uint16_t logicalDrives)
{
    constexpr uint16_t kHeaderSize = offsetof(REORDER_LOGICAL_DRIVES, reserved);
    const uint32_t total = kHeaderSize + logicalDrives * uint32_t{sizeof(KV_WORD)};

    auto payload =
        Common::copy_ptr<REORDER_LOGICAL_DRIVES>::zeroed(std::max<size_t>(total, sizeof(REORDER_LOGICAL_DRIVES)));
    payload->wOffsetToExtendedUnitNumber = kHeaderSize;
    payload->wMaximumLogicalDevicesSupported = logicalDrives;
    payload->dwTotalStructureLength = total;
    payload->dwFixedStructureLength = kHeaderSize;
    return payload;
}

} // namespace

Common::copy_ptr<REORDER_LOGICAL_DRIVES> makeRenumbering(DriveLimits limits, uint16_t first, uint16_t second)
{
    UnitNumbers numbers(limits);
    for (uint16_t drive = 0; drive < limits.logicalDrives; ++drive)
        numbers.set(drive, drive);
    numbers.set(first, second);
    numbers.set(second, first);

    auto payload = numbers.isExtended() ? extendedRenumberingHeader(limits.logicalDrives)
                                        : Common::copy_ptr<REORDER_LOGICAL_DRIVES>::zeroed();
    (void)numbers.writeTo(payload); // Cannot fail: the payload was sized for the table.
    return payload;
}
