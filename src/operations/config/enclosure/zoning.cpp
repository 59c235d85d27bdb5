#include "operations/config/enclosure/zoning.h"

#include "commands/execute_and_report.h"
#include "commands/vendor/sep_commands.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

Core::FilterReturn checkHasZoning(const Schema::SEP& processor)
{
    return Core::available().require(processor.IsZoningSupported(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

} // namespace

Core::FilterReturn ReadSEPZoning::availability(Schema::SEP& processor) const
{
    return checkHasZoning(processor);
}

Core::OperationReturn ReadSEPZoning::visit(Schema::SEP& processor)
{
    Core::OperationReturn result;
    ::ReadSEPZoning command;
    if (executeAndReport(command, processor, result))
        processor.SetFlag(ATTR_NAME_ENABLE_SEP_ZONING, command.isZoned());
    return result;
}

Core::FilterReturn WriteSetSEPZoning::availability(Schema::SEP& processor) const
{
    return checkHasZoning(processor);
}

void WriteSetSEPZoning::describeArguments(Schema::SEP& processor, Core::Capability& root)
{
    const bool isZoned = processor.IsAttributeTrue(ATTR_NAME_ENABLE_SEP_ZONING);
    root.addChoices(ATTR_NAME_ENABLE_SEP_ZONING,
                    {ATTR_VALUE_ENABLE_SEP_ZONING_TRUE, ATTR_VALUE_ENABLE_SEP_ZONING_FALSE},
                    ATTR_VALUE_ENABLE_SEP_ZONING_TRUE, Core::flagValue(ATTR_NAME_ENABLE_SEP_ZONING, isZoned));
}

Core::OperationReturn WriteSetSEPZoning::visit(Schema::SEP& processor)
{
    if (!hasArgument(ATTR_NAME_ENABLE_SEP_ZONING))
        return Core::missingArgument(ATTR_NAME_ENABLE_SEP_ZONING);
    const bool enable = isArgument(ATTR_NAME_ENABLE_SEP_ZONING, ATTR_VALUE_ENABLE_SEP_ZONING_TRUE);
    if (!enable && !isArgument(ATTR_NAME_ENABLE_SEP_ZONING, ATTR_VALUE_ENABLE_SEP_ZONING_FALSE))
        return Core::invalidArgument(ATTR_NAME_ENABLE_SEP_ZONING);

    Core::OperationReturn result;
    WriteSEPZoning command(enable);
    if (executeAndReport(command, processor, result))
        processor.SetFlag(ATTR_NAME_ENABLE_SEP_ZONING, enable);
    return result;
}

} // namespace Operations
