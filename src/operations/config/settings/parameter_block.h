#pragma once

#include "commands/payloads/controller_settings.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"

class BMICDevice;

namespace Operations {

/// A controller's parameters on their way from it and back: what is not changed returns as it was sensed, and a block
/// that returns as a whole so changes nothing.
///
/// Failures go into `result`, and nothing is sent once that has failed. So a block that could not be sensed may be
/// edited, and never reaches the controller.
class ParameterBlock {
public:
    /// Senses the parameters. Both arguments must outlive the block.
    ParameterBlock(BMICDevice& transport, Core::OperationReturn& result);

    CONTROLLER_PARAMETERS& operator*() { return *m_parameters; }
    CONTROLLER_PARAMETERS* operator->() { return &*m_parameters; }

    void send();

private:
    BMICDevice& m_transport;
    Core::OperationReturn& m_result;
    Common::copy_ptr<CONTROLLER_PARAMETERS> m_parameters;
    Common::copy_ptr<CONTROLLER_PARAMETERS> m_sensed;
};

template <typename Flags>
void assignBits(Flags& flags, std::uint32_t mask, bool set)
{
    flags = set ? flags | mask : flags & ~mask;
}

} // namespace Operations
