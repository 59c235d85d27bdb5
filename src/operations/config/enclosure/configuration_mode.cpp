#include "operations/config/enclosure/configuration_mode.h"

#include "commands/execute_and_report.h"
#include "commands/vendor/sep_commands.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::size_t kSavedModeAt = 0;
constexpr std::size_t kCurrentModeAt = 1;
constexpr std::uint8_t kDefaultMode = 0;

/// By mode number.
constexpr struct {
    const char* argument;
    const char* saved;
    const char* current;
} kModes[] = {
    {ATTR_VALUE_CONFIGURATION_MODE_0, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_0, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0},
    {ATTR_VALUE_CONFIGURATION_MODE_1, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_1, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1},
    {ATTR_VALUE_CONFIGURATION_MODE_2, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2},
    {ATTR_VALUE_CONFIGURATION_MODE_3, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_3},
    {ATTR_VALUE_CONFIGURATION_MODE_4, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_4, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_4},
    {ATTR_VALUE_CONFIGURATION_MODE_5, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_5, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_5},
    {ATTR_VALUE_CONFIGURATION_MODE_6, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_6, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_6},
    {ATTR_VALUE_CONFIGURATION_MODE_7, ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7, ATTR_VALUE_CURRENT_CONFIGURATION_MODE_7},
};

Core::FilterReturn checkHasModes(const Schema::SEP& processor)
{
    return Core::available().require(processor.IsConfigurationModeSupported(),
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

} // namespace

Core::FilterReturn ReadSEPConfigurationMode::availability(Schema::SEP& processor) const
{
    return checkHasModes(processor);
}

Core::OperationReturn ReadSEPConfigurationMode::visit(Schema::SEP& processor)
{
    Core::OperationReturn result;
    ::ReadSEPConfigurationMode command;
    if (!executeAndReport(command, processor, result))
        return result;

    if (const std::uint8_t mode = command.reply()[kSavedModeAt]; mode < std::size(kModes))
        processor.SetAttribute(ATTR_NAME_NVRAM_CONFIGURATION_MODE, kModes[mode].saved);
    if (const std::uint8_t mode = command.reply()[kCurrentModeAt]; mode < std::size(kModes))
        processor.SetAttribute(ATTR_NAME_CURRENT_CONFIGURATION_MODE, kModes[mode].current);
    return result;
}

Core::FilterReturn WriteSetSEPConfigurationMode::availability(Schema::SEP& processor) const
{
    return checkHasModes(processor);
}

void WriteSetSEPConfigurationMode::describeArguments(Schema::SEP& processor, Core::Capability& root)
{
    const std::string saved = processor.HasAttribute(ATTR_NAME_NVRAM_CONFIGURATION_MODE)
                                  ? processor.GetValueFor(ATTR_NAME_NVRAM_CONFIGURATION_MODE)
                                  : kModes[kDefaultMode].saved;
    Core::Capability& modes = root.addClass(ATTR_NAME_CONFIGURATION_MODE);
    for (std::size_t mode = 0; mode < std::size(kModes); ++mode)
        modes.addInstance(kModes[mode].argument,
                          {.isDefault = mode == kDefaultMode, .isCurrent = saved == kModes[mode].saved});
}

Core::OperationReturn WriteSetSEPConfigurationMode::visit(Schema::SEP& processor)
{
    if (!hasArgument(ATTR_NAME_CONFIGURATION_MODE))
        return Core::missingArgument(ATTR_NAME_CONFIGURATION_MODE);

    const auto* mode = std::ranges::find_if(
        kModes, [&](const auto& each) { return isArgument(ATTR_NAME_CONFIGURATION_MODE, each.argument); });
    if (mode == std::end(kModes))
        return Core::invalidArgument(ATTR_NAME_CONFIGURATION_MODE);

    Core::OperationReturn result;
    WriteSEPConfigurationMode command(mode - kModes);
    executeAndReport(command, processor, result);
    return result;
}

} // namespace Operations
