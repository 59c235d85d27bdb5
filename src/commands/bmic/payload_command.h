#pragma once

#include "commands/bmic/bmic_command.h"
#include "commands/trait.h"
#include "common/copy_ptr.h"

/// A BMIC command that owns its payload, and grows it to the length at which the controller answers.
class PayloadCommand : public BmicCommand {
public:
    /// Replaces the transfer length in the command block; 0 leaves it there.
    void setExtra(std::uint32_t extra) { getRequest().blockCount = extra; }

protected:
    using Direction = Interface::SysMod::Command::Direction;

    /// What a trait says, as values.
    struct Description {
        std::uint8_t opcode;
        std::uint32_t extra;
        std::uint32_t defaultSize;
        Probe probe;
        std::uint32_t lengthOffset; ///< Where the answer tells its full length, for a trait that probes.
    };

    PayloadCommand(const Description& description, Direction direction);

    bool send(BMICDevice& device) override;

    /// Sends the request once, at the length known so far, only to learn from the answer how long it is. True when
    /// the device knows the length now. The answer is dropped: the payload is zero afterwards.
    bool learnBufferSize(BMICDevice& device);

private:
    virtual std::span<std::uint8_t> payloadBytes() = 0;

    /// Discards the payload for `size` zero bytes.
    virtual void replacePayload(std::size_t size) = 0;

    bool receive(BMICDevice& device);
    bool needsProbe(const BMICDevice& device) const;
    bool probeAndReceive(BMICDevice& device);
    bool learnSizeFromAnswer(BMICDevice& device, bool sent);
    bool growToLearnedSize(const BMICDevice& device);
    bool transferPayload(BMICDevice& device);

    Description m_description;
};

/// Gives a PayloadCommand the payload type and the description of its trait.
template <typename Trait>
class TraitCommand : public PayloadCommand {
public:
    using Payload = typename Trait::Payload;
    using Buffer = Common::copy_ptr<Payload>;

    /// The fixed part of the payload; zero until it is filled or received. Executing may move it, so ask again
    /// afterwards. A copy of it lacks the tail that an extended controller adds: copy `buffer()` instead.
    Payload& payload() { return *m_payload; }
    const Payload& payload() const { return *m_payload; }

    /// The whole payload, tail included: what a drive map reads and writes, and what a set command is built from.
    Buffer& buffer() { return m_payload; }
    const Buffer& buffer() const { return m_payload; }

protected:
    explicit TraitCommand(Direction direction) : PayloadCommand(describe(), direction) {}
    TraitCommand(Direction direction, Buffer bytes) : PayloadCommand(describe(), direction), m_payload(std::move(bytes))
    {}

private:
    static constexpr Description describe()
    {
        Description description{Trait::opcode, Trait::extra, sizeof(Payload), Trait::probe};
        if constexpr (Trait::probe != Probe::None)
            description.lengthOffset = offsetof(Payload, dwTotalStructureLength);
        return description;
    }

    std::span<std::uint8_t> payloadBytes() final { return m_payload.bytes(); }
    void replacePayload(std::size_t size) final { m_payload = Buffer::zeroed(size); }

    Buffer m_payload = Buffer::zeroed();
};
