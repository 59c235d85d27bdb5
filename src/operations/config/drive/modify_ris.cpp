#include "operations/config/drive/modify_ris.h"

#include "commands/bmic/drive_statistics_commands.h"
#include "common/byte_view.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::PhysicalDrive;

namespace {

// Periods
constexpr std::uint8_t kSinceFactory = 0;
constexpr std::uint8_t kSinceReset = 1;

// Selectors
constexpr std::uint8_t kReadCounters = 0x02;
constexpr std::uint8_t kStoreCounters = 0x08;
constexpr std::uint8_t kEraseCounters = 0x10;
constexpr std::uint8_t kResetEverything = 0x84;

bool eraseMNPData(PhysicalDrive& drive)
{
    return ResetMNPStatistics(drive.GetDeviceNumber(), kSinceFactory, kEraseCounters).execute(drive);
}

bool resetAllMNPStatistics(PhysicalDrive& drive)
{
    ResetMNPStatistics reset(drive.GetDeviceNumber(), kSinceFactory, kResetEverything);
    Common::storeBytes(reset.buffer().bytes(), 0, Common::bytesOfText(kResetAllStatisticsText));
    return reset.execute(drive);
}

/// Controllers have always been sent the first and the last sense too; their outcome does not count.
bool storePredictiveFailures(PhysicalDrive& drive, std::uint8_t period, std::uint32_t count)
{
    const std::uint16_t number = drive.GetDeviceNumber();
    SenseMNPStatistics sense(number, period, kReadCounters);
    static_cast<void>(sense.execute(drive));
    if (!sense.execute(drive))
        return false;

    SetMNPStatistics set(number, period, kStoreCounters);
    set.buffer() = sense.buffer();
    set.payload().dwPredictiveFailureErrors = count;
    const bool isStored = set.execute(drive);

    static_cast<void>(SenseMNPStatistics(number, period, kStoreCounters).execute(drive));
    return isStored;
}

template <std::uint32_t Count>
bool changePredictiveFailure(PhysicalDrive& drive)
{
    return storePredictiveFailures(drive, kSinceFactory, Count) && storePredictiveFailures(drive, kSinceReset, Count);
}

constexpr struct {
    const char* value;
    bool (*perform)(PhysicalDrive&);
    Core::InstanceMarks marks{};
} kOptions[] = {
    {ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS, resetAllMNPStatistics},
    {ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL, changePredictiveFailure<0>, Core::kDefaultAndCurrent},
    {ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL, changePredictiveFailure<1>},
    {ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA, eraseMNPData},
};

} // namespace

void WriteModifyRIS::describeArguments(PhysicalDrive&, Core::Capability& root)
{
    Core::Capability& options = root.addClass(ATTR_NAME_MODIFY_RIS_OPTIONS);
    for (const auto& option : kOptions)
        options.addInstance(option.value, option.marks);
}

Core::OperationReturn WriteModifyRIS::visit(PhysicalDrive& drive)
{
    if (!hasArgument(ATTR_NAME_MODIFY_RIS_OPTIONS))
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_MISSING);

    for (const auto& option : kOptions) {
        if (isArgument(ATTR_NAME_MODIFY_RIS_OPTIONS, option.value))
            return option.perform(drive) ? Core::success() : Core::failure();
    }
    return Core::invalidArgument(ATTR_NAME_MODIFY_RIS_OPTIONS);
}

} // namespace Operations
