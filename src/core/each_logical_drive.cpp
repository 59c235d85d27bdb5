#include "core/each_logical_drive.h"

#include <vector>

namespace Core {

void sendToEachLogicalDrive(std::span<const std::uint16_t> numbers, OperationReturn& result,
                            const std::function<bool(std::uint16_t number, OperationReturn& result)>& send)
{
    if (!result)
        return;
    std::vector<std::uint16_t> changed;
    std::vector<std::uint16_t> unchanged;
    for (const std::uint16_t number : numbers) {
        // A drive that follows a failure, or whose own command failed, did not take the change.
        const bool isSent = result && send(number, result);
        if (!result)
            unchanged.push_back(number);
        else if (isSent)
            changed.push_back(number);
    }
    nameLogicalDrives(changed, unchanged, result);
}

} // namespace Core
