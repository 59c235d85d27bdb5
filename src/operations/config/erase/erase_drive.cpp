#include "operations/config/erase/erase_drive.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "core/device_queries.h"
#include "operations/config/erase/erase_filters.h"
#include "operations/info/erase/erase_request.h"
#include "operations/info/erase/sanitize.h"
#include "schema/controller/bus_rescan.h"

namespace Operations {

using namespace Interface::Vocabulary;
using Core::OperationReturn;
using Method = EraseWord::Method;
using Pattern = EraseWord::Pattern;

namespace {

constexpr struct {
    const char* value;
    Pattern pattern;
} kOverwritePatterns[] = {
    {ATTR_VALUE_ERASE_PATTERN_1, Pattern::Pattern1},
    {ATTR_VALUE_ERASE_PATTERN_2, Pattern::Pattern2},
    {ATTR_VALUE_ERASE_PATTERN_3, Pattern::Pattern3},
    {ATTR_VALUE_ERASE_PATTERN_4, Pattern::Pattern4},
};

constexpr struct {
    const char* value;
    Method method;
    const char* supportedBy;
} kSanitizeMethods[] = {
    {ATTR_VALUE_ERASE_PATTERN_OVERWRITE, Method::Overwrite, ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED},
    {ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, Method::BlockErase, ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED},
    {ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, Method::CryptoScramble,
     ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED},
};

/// Nothing when the pattern is missing or unknown.
std::optional<EraseWord> requestedWord(const Core::DeviceOperation& request)
{
    const std::string wanted = request.getArgumentValue(ATTR_NAME_ERASE_PATTERN);
    for (const auto& [value, pattern] : kOverwritePatterns) {
        if (wanted == value)
            return EraseWord::start(pattern);
    }

    const bool isUnrestricted = request.isArgument(ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE,
                                                   ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED);
    for (const auto& sanitize : kSanitizeMethods) {
        if (wanted == sanitize.value) {
            return EraseWord::start(isUnrestricted ? Pattern::UnrestrictedSanitize : Pattern::RestrictedSanitize,
                                    sanitize.method);
        }
    }
    return std::nullopt;
}

OperationReturn badPattern(const Core::DeviceOperation& request)
{
    return request.hasArgument(ATTR_NAME_ERASE_PATTERN) ? Core::invalidArgument(ATTR_NAME_ERASE_PATTERN)
                                                        : Core::missingArgument(ATTR_NAME_ERASE_PATTERN);
}

void addSanitizeMethods(Core::Capability& patterns, const Core::Device& drive)
{
    const auto completion = std::make_shared<CapabilityClass>(ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE);
    completion->addInstance(ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED, Core::kDefault);
    if (drive.IsAttributeTrue(ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED))
        completion->addInstance(ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED);

    for (const auto& sanitize : kSanitizeMethods) {
        if (drive.IsAttributeTrue(sanitize.supportedBy))
            patterns.addInstance(sanitize.value).AddCapability(completion);
    }
}

OperationReturn setConfiguration(Schema::LogicalDrive& drive, const Schema::LogicalDrive::Configuration& configuration)
{
    OperationReturn result;
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(drive.GetDriveNumber(), configuration);
    executeAndReport(set, drive, result);
    Schema::rescanBusAfterWrite(drive);
    return result;
}

OperationReturn withdraw(Schema::LogicalDrive& drive, Schema::LogicalDrive::Configuration configuration)
{
    const Core::DevicePtr controller = findController(drive);
    if (!controller || !SpareDriveMap(drive).writeTo(configuration))
        return Core::failure();

    configuration->bBIOSDisableFlag |= LogicalDriveFlag::kHidden;
    Schema::LogicalDrive::SetRequiredConfigVersion(*controller, drive, configuration);
    return setConfiguration(drive, configuration);
}

} // namespace

Core::FilterReturn WriteEraseDrive::availability(Core::Device& device) const
{
    return checkErasable(device);
}

void WriteEraseDrive::describeArguments(Core::Device& device, Core::Capability& root)
{
    Core::Capability& patterns = root.addClass(ATTR_NAME_ERASE_PATTERN);
    if (device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE) && device.IsAttributeTrue(ATTR_NAME_SANITIZE_ERASE_SUPPORTED))
        addSanitizeMethods(patterns, device);

    patterns.addInstance(ATTR_VALUE_ERASE_PATTERN_4, Core::kDefault);
    patterns.addInstance(ATTR_VALUE_ERASE_PATTERN_3);
    patterns.addInstance(ATTR_VALUE_ERASE_PATTERN_2);
}

OperationReturn WriteEraseDrive::visit(Schema::LogicalDrive& drive)
{
    const auto word = requestedWord(*this);
    if (!word)
        return badPattern(*this);
    const EraseTarget target{DriveKind::Logical, drive.GetDriveNumber()};
    if (!hasEraseWord(drive, target))
        return Core::notSupported();

    OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> original(drive.GetDriveNumber());
    if (executeAndReport(original, drive, result))
        result = withdraw(drive, original.buffer());
    if (!result)
        return result;

    result = requestErase(drive, target, word->forLogicalDrive());
    if (!result) // Without an erase, nothing would ever bring the drive back. The erase's failure is the one to report.
        static_cast<void>(setConfiguration(drive, original.buffer()));
    return result;
}

OperationReturn WriteEraseDrive::visit(Schema::PhysicalDrive& drive)
{
    const auto word = requestedWord(*this);
    if (!word)
        return badPattern(*this);
    if (word->isSanitize())
        return Sanitize(drive).startSanitize(*word);
    return requestErase(drive, {DriveKind::Physical, drive.GetDeviceNumber()}, *word);
}

} // namespace Operations
