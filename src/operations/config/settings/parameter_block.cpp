#include "operations/config/settings/parameter_block.h"

#include "commands/bmic/controller_commands.h"
#include "core/change_record.h"

#include <algorithm>

namespace Operations {

ParameterBlock::ParameterBlock(BMICDevice& transport, Core::OperationReturn& result)
    : m_transport(transport), m_result(result)
{
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    executeAndReport(sense, transport, result);
    m_parameters = sense.buffer();
    m_sensed = m_parameters;
}

void ParameterBlock::send()
{
    SetControllerCommand<SetControllerParametersTrait> set(m_parameters);
    const Core::ChangeRecord::Unchanging asSensed(std::ranges::equal(m_parameters.bytes(), m_sensed.bytes()));
    executeAndReport(set, m_transport, m_result);
}

} // namespace Operations
