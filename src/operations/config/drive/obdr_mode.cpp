#include "operations/config/drive/obdr_mode.h"

#include "commands/execute_and_report.h"
#include "commands/scsi/mode_commands.h"
#include "core/device_queries.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint8_t kRecoveryPage = 0x3E;
constexpr std::uint8_t kRecoveryPageLength = 2;

Core::FilterReturn checkMode(const Schema::TapeDrive& drive, const char* required, const char* reasonOtherwise)
{
    return Core::available()
        .require(drive.HasAttribute(ATTR_NAME_OBDR_MODE), ATTR_VALUE_UNAVAILABLE_REASON_OBDR_NOT_SUPPORTED)
        .require(drive.HasAttributeValue(ATTR_NAME_OBDR_MODE, required), reasonOtherwise);
}

Core::OperationReturn selectMode(Schema::TapeDrive& drive, bool enable)
{
    // An empty header, no block descriptor, and the page.
    const Common::Bytes parameters = {0, 0, 0, 0, kRecoveryPage, kRecoveryPageLength, enable, 0};

    Core::OperationReturn result;
    ModeSelect6 command(parameters);
    executeAndReport(command, drive, result);
    return result;
}

} // namespace

Core::FilterReturn WriteDisableOBDRMode::availability(Schema::TapeDrive& drive) const
{
    return checkMode(drive, ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED, ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_DISABLED);
}

Core::OperationReturn WriteDisableOBDRMode::visit(Schema::TapeDrive& drive)
{
    return selectMode(drive, false);
}

Core::FilterReturn WriteEnableOBDRMode::availability(Schema::TapeDrive& drive) const
{
    return checkMode(drive, ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED, ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_ENABLED);
}

Core::OperationReturn WriteEnableOBDRMode::visit(Schema::TapeDrive& drive)
{
    const Core::DeviceList enabled = Core::DeviceFinder(Core::findRoot(drive))
                                         .AddOperation(OPERATION_WRITE_DISABLE_OBDR_MODE)
                                         .Find(Core::Direction::Down);
    for (const Core::DevicePtr& other : enabled) {
        if (Core::OperationReturn result = Core::performByName(*other, OPERATION_WRITE_DISABLE_OBDR_MODE); !result)
            return result;
    }
    return selectMode(drive, true);
}

} // namespace Operations
