#include "operations/config/settings/parameter_block.h"

#include "commands/bmic/controller_commands.h"

namespace Operations {

ParameterBlock::ParameterBlock(BMICDevice& transport, Core::OperationReturn& result)
    : m_transport(transport), m_result(result)
{
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    executeAndReport(sense, transport, result);
    m_parameters = sense.buffer();
}

void ParameterBlock::send()
{
    SetControllerCommand<SetControllerParametersTrait> set(m_parameters);
    executeAndReport(set, m_transport, m_result);
}

} // namespace Operations
