#include "core/each_logical_drive.h"

#include "core/change_record.h"

#include <vector>

namespace Core {

void sendToEachLogicalDrive(std::span<const std::uint16_t> numbers, OperationReturn& result,
                            const std::function<bool(std::uint16_t number, OperationReturn& result)>& send)
{
    if (!result)
        return;
    std::vector<std::uint16_t> changed;
    std::vector<std::uint16_t> unchanged;
    changesOfThisRun().noteLogicalDrivesSoFar({}, {});
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const std::uint16_t number = numbers[index];
        // A drive that follows a failure, or whose own command failed, did not take the change.
        const bool isSent = result && send(number, result);
        if (!result) {
            unchanged.push_back(number);
        } else if (isSent) {
            changed.push_back(number);
            std::vector<std::uint16_t> left = unchanged;
            left.insert(left.end(), numbers.begin() + static_cast<std::ptrdiff_t>(index) + 1, numbers.end());
            changesOfThisRun().noteLogicalDrivesSoFar(changed, left);
        }
    }
    nameLogicalDrives(changed, unchanged, result);
}

} // namespace Core
