#include "commands/bmic/bmic_command.h"

#include "commands/delivered_data.h"
#include "common/debug_log.h"
#include "common/timing.h"

namespace {

constexpr unsigned kRetryPauseMilliseconds = 2000;
constexpr std::uint8_t kAscLogicalUnitNotReady = 0x04;

bool isWorthRetrying(const BmicCommand::Request& request)
{
    if (request.scsiStatus != SCSIStatus::kCheckCondition)
        return false;

    const SenseData sense(request.sense);
    if (sense.key() == SenseData::kUnitAttention)
        return true;
    return (sense.key() == SenseData::kNotReady || sense.key() == SenseData::kIllegalRequest) &&
           sense.asc() == kAscLogicalUnitNotReady;
}

} // namespace

bool BmicCommand::execute(BMICDevice& device)
{
    m_request.sense = m_sense;
    m_request.timeout = getTimeout();

    convertToController();
    const bool sent = sendWithRetries(device);
    convertFromController();
    const bool succeeded = recordOutcome(m_request, sent);
    // A BMIC command that brings no data in changes the controller: a set carries the new settings, an action (a reset,
    // a flash, a pause of the background work) none.
    noteDelivery(m_request.direction, succeeded, m_request.direction != Interface::SysMod::Command::Direction::In);
    return succeeded;
}

bool BmicCommand::sendWithRetries(BMICDevice& device)
{
    bool sent = send(device);
    for (unsigned retries = 0; retries < m_retryCount && isWorthRetrying(m_request); ++retries) {
        Common::DebugLog::print("BMIC COMMAND RETRY");
        Common::sleepMilliseconds(kRetryPauseMilliseconds);
        sent = send(device);
    }
    return sent;
}

bool BmicCommand::transmit(BMICDevice& device)
{
    clearStatus(m_request);
    std::fill(m_request.sense.begin(), m_request.sense.end(), 0);
    beforeSending(m_request.direction);
    return device.sendBMICCommand(*this);
}
