#include "commands/bmic/payload_command.h"

#include "common/byte_view.h"

#include <algorithm>

namespace {

/// No answer is this long; a controller that says so is not believed.
constexpr std::uint32_t kMaxProbedLength = 1024 * 1024;

} // namespace

PayloadCommand::PayloadCommand(const Description& description, Direction direction) : m_description(description)
{
    getRequest().opcode = description.opcode;
    getRequest().direction = direction;
    setExtra(description.extra);
}

bool PayloadCommand::send(BMICDevice& device)
{
    switch (getRequest().direction) {
    case Direction::In:
        return receive(device);
    case Direction::Out:
        return transferPayload(device);
    default:
        return transmit(device);
    }
}

bool PayloadCommand::receive(BMICDevice& device)
{
    if (device.getBufferSize(m_description.opcode) == 0)
        device.setBufferSize(m_description.opcode, m_description.defaultSize);
    growToLearnedSize(device);
    return needsProbe(device) ? probeAndReceive(device) : transferPayload(device);
}

bool PayloadCommand::learnBufferSize(BMICDevice& device)
{
    if (device.getBufferSize(m_description.opcode) == 0)
        device.setBufferSize(m_description.opcode, m_description.defaultSize);
    growToLearnedSize(device);
    const bool learned = learnSizeFromAnswer(device, transferPayload(device));
    replacePayload(payloadBytes().size()); // Nothing of this answer may pass for part of the next one.
    return learned;
}

bool PayloadCommand::needsProbe(const BMICDevice& device) const
{
    if (m_description.probe == Probe::None || device.isBufferSizeProbed(m_description.opcode))
        return false;
    return m_description.probe != Probe::Extended || device.isExtended();
}

bool PayloadCommand::probeAndReceive(BMICDevice& device)
{
    bool sent = transferPayload(device);
    const bool learned = learnSizeFromAnswer(device, sent);
    if (m_description.probe == Probe::Once)
        device.markBufferSizeProbed(m_description.opcode);

    // These traits repeat the transfer however the probe went. After a failed probe the repetition takes its place,
    // or its answer would pass for whole although the tail is cut off.
    if (m_description.probe == Probe::Extended) {
        growToLearnedSize(device);
        sent = transferPayload(device);
        if (!learned)
            learnSizeFromAnswer(device, sent);
    }
    return growToLearnedSize(device) ? transferPayload(device) : sent;
}

bool PayloadCommand::learnSizeFromAnswer(BMICDevice& device, bool sent)
{
    if (!sent || !isCleanCompletion(getRequest().commandStatus, getRequest().scsiStatus))
        return false;

    const std::uint32_t length = Common::ByteView(payloadBytes()).le32(m_description.lengthOffset);
    if (length != 0 && length <= kMaxProbedLength)
        device.setBufferSize(m_description.opcode, length);
    device.markBufferSizeProbed(m_description.opcode);
    return true;
}

/// True when the payload had to grow.
bool PayloadCommand::growToLearnedSize(const BMICDevice& device)
{
    const std::uint32_t size = device.getBufferSize(m_description.opcode);
    if (payloadBytes().size() >= size)
        return false;
    replacePayload(size);
    return true;
}

bool PayloadCommand::transferPayload(BMICDevice& device)
{
    // An answer comes into zeros. One that moves less than the whole transfer would else pass what the buffer held
    // for its own: the bytes of the attempt before, a probe or a try that failed, even where that one failed.
    if (getRequest().direction == Direction::In)
        std::ranges::fill(payloadBytes(), std::uint8_t{0});
    getRequest().buffer = payloadBytes();
    return transmit(device);
}
