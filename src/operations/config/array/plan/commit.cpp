// Checks a plan, and puts its writes in an order that overwrites no data.

#include "common/debug_log.h"
#include "core/change_record.h"
#include "core/device_queries.h"
#include "operations/config/array/plan/layout_writer.h"
#include "operations/config/array/plan/virtual_array.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"

#include <algorithm>
#include <span>

namespace Operations {

namespace {

bool refuse(const char* why)
{
    Common::DebugLog::print("%s", why);
    return false;
}

std::vector<std::uint16_t> numbersOf(std::span<const VirtualLogicalDrive> drives)
{
    std::vector<std::uint16_t> numbers;
    std::ranges::transform(drives, std::back_inserter(numbers), &VirtualLogicalDrive::number);
    return numbers;
}

} // namespace

bool VirtualArray::validate(CommitMode mode) const
{
    if (!std::ranges::all_of(m_logicalDrives, &VirtualLogicalDrive::validate))
        return refuse("Logical drive is not valid");

    const auto fits = [this](const VirtualLogicalDrive& drive) {
        return drive.planned().end() <= m_usableBlocksPerDrive;
    };
    if (mode != CommitMode::Heal && !std::ranges::all_of(m_logicalDrives, fits))
        return refuse("Logical drives do not fit on array");
    return true;
}

bool VirtualArray::isPlaceFree(std::size_t index) const
{
    const LogicalDriveLayout& planned = m_logicalDrives[index].planned();
    const bool isFirst = index == 0;
    const bool isLast = index + 1 == m_logicalDrives.size();
    return (isFirst || planned.dataOffset >= m_logicalDrives[index - 1].current().end()) &&
           (isLast || planned.end() <= m_logicalDrives[index + 1].current().dataOffset);
}

/// Drives that move towards the start come out front to back, and those that move towards the end back to front.
std::optional<std::vector<VirtualLogicalDrive>> VirtualArray::getChangeSequence()
{
    std::vector<std::size_t> pending;
    for (std::size_t index = 0; index < m_logicalDrives.size(); ++index) {
        if (m_logicalDrives[index].isChanged())
            pending.push_back(index);
    }

    std::vector<VirtualLogicalDrive> sequence;
    while (!pending.empty()) {
        const auto next = std::ranges::find_if(pending, [this](std::size_t index) { return isPlaceFree(index); });
        if (next == pending.end())
            return std::nullopt;

        VirtualLogicalDrive& drive = m_logicalDrives[*next];
        drive.m_current.dataOffset = drive.m_planned.dataOffset;
        drive.m_current.blocksPerDrive = drive.m_planned.blocksPerDrive;
        sequence.push_back(drive);
        pending.erase(next);
    }
    return sequence;
}

Core::OperationReturn VirtualArray::commit(CommitMode mode)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(m_array);
    const auto sequence = controller && validate(mode) ? getChangeSequence() : std::nullopt;
    if (!sequence)
        return Core::failure();

    LayoutWriter writer(*controller, m_spareDrives, m_blockSize);
    Core::OperationReturn result;
    auto next = sequence->begin();
    Core::changesOfThisRun().noteLogicalDrivesSoFar({}, {});
    for (; next != sequence->end() && result; ++next) {
        result = mode == CommitMode::Heal ? writer.heal(*next) : writer.transform(*next);
        if (result)
            Core::changesOfThisRun().noteLogicalDrivesSoFar(numbersOf({sequence->begin(), next + 1}),
                                                            numbersOf({next + 1, sequence->end()}));
    }

    if (writer.tookDriveFromHost())
        Schema::rescanBusAfterWrite(*controller);
    // An array left with logical drives in both layouts: the failure says which are in which.
    if (!result && next - 1 != sequence->begin())
        Core::nameLogicalDrives(numbersOf({sequence->begin(), next - 1}), numbersOf({next - 1, sequence->end()}),
                                result);
    return result;
}

} // namespace Operations
