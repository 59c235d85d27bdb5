#include "commands/scsi/scsi_command.h"

#include "commands/delivered_data.h"

#include <algorithm>

bool ScsiCommand::execute(SCSIDevice& device)
{
    m_abandoned = false;
    m_request.sense = m_sense;
    m_request.timeout = getTimeout();
    clearStatus(m_request);

    const bool sent = send(device);
    const bool succeeded = recordOutcome(m_request, sent) && !m_abandoned;
    noteDelivery(m_request.direction, succeeded, changesDevice());
    return succeeded;
}

bool ScsiCommand::transmit(SCSIDevice& device)
{
    // A transport writes only the sense bytes that it got, so a retry would otherwise read those of the attempt before.
    m_sense.fill(0);
    clearStatus(m_request);
    beforeSending(m_request.direction);
    return device.sendSCSICommand(*this) && isCleanCompletion(m_request.commandStatus, m_request.scsiStatus);
}

bool ScsiCommand::transfer(SCSIDevice& device, const Cdb& cdb, Direction direction, std::span<std::uint8_t> data)
{
    if (cdb.isSpoilt())
        return abandon();

    m_cdb = cdb;
    m_request.cdb = m_cdb.bytes();
    m_request.direction = direction;
    m_request.buffer = data;
    return transmit(device);
}

bool ScsiCommand::transferOut(SCSIDevice& device, const Cdb& cdb, Common::ByteView data)
{
    // The buffer of a request is writable, which the caller's bytes need not be.
    Common::Bytes copy(data.begin(), data.end());
    const bool sent = transfer(device, cdb, Direction::Out, copy);
    m_request.buffer = {};
    return sent;
}

bool ScsiCommand::abandon()
{
    m_abandoned = true;
    return false;
}

void ScsiCommand::avoidCache()
{
    setCacheBypass(true);
    setNoCacheUpdate(true);
}

bool ScsiReadCommand::send(SCSIDevice& device)
{
    std::fill(m_reply.begin(), m_reply.end(), 0);
    return transfer(device, m_cdb, Direction::In, m_reply) && (interpretReply() || abandon());
}

void ScsiReadCommand::convertField(std::size_t offset, std::size_t width)
{
    reverseField(m_reply, offset, width);
}

void reverseField(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    if (Common::ByteView(bytes).has(offset, width))
        std::ranges::reverse(bytes.subspan(offset, width));
}
