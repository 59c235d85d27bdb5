#pragma once

#include "commands/command_settings.h"
#include "commands/scsi/cdb.h"
#include "commands/scsi_status.h"
#include "commands/transport/scsi_device.h"
#include "os/requests.h"

/// One SCSI command, with the outcome of its last execution. A command that needs retries makes them itself.
class ScsiCommand : public SCSIStatus, public CommandSettings {
public:
    using Request = Interface::SysMod::Command::SCSIRequest;

    /// False with every status 0 means that the command could not be put, or that its answer made no sense.
    [[nodiscard]] bool execute(SCSIDevice& device);

    Request& getRequest() { return m_request; }
    const Request& getRequest() const { return m_request; }

protected:
    using Direction = Interface::SysMod::Command::Direction;

    /// Makes the command's transfers. The base sends the request as it stands.
    virtual bool send(SCSIDevice& device) { return transmit(device); }

    /// Whether the command changes its device, rather than only reading its state. The base goes by the direction of
    /// its last transfer.
    virtual bool changesDevice() const { return Interface::SysMod::Command::writesData(m_request.direction); }

    // One transfer each; true when the device completed it cleanly.

    bool transmit(SCSIDevice& device);
    bool transfer(SCSIDevice& device, const Cdb& cdb, Direction direction, std::span<std::uint8_t> data = {});
    bool transferOut(SCSIDevice& device, const Cdb& cdb, Common::ByteView data);

    /// Fails the execution, whatever the statuses of its last transfer say. Returns false.
    bool abandon();

    /// Keeps the command's answers out of the read cache, in both directions.
    void avoidCache();

private:
    Request m_request{};
    Cdb m_cdb;
    std::array<std::uint8_t, SenseData::kCapacity> m_sense{};
    bool m_abandoned = false;
};

/// A command that reads into a buffer of its own.
class ScsiReadCommand : public ScsiCommand {
public:
    /// Always of the command's full transfer length; zero wherever the device wrote nothing.
    Common::ByteView reply() const { return m_reply; }

protected:
    ScsiReadCommand(const Cdb& cdb, std::size_t length) : m_cdb(cdb), m_reply(length) {}

    bool send(SCSIDevice& device) override;
    bool changesDevice() const override { return false; }

    /// Runs after a successful transfer. False fails the command.
    virtual bool interpretReply() { return true; }

    /// Turns a big-endian field of the reply into a little-endian one, the order of the payload structures.
    void convertField(std::size_t offset, std::size_t width);

    Cdb& cdb() { return m_cdb; }

private:
    Cdb m_cdb;
    Common::Bytes m_reply;
};

/// A command that sends its own copy of some bytes, or nothing.
class ScsiWriteCommand : public ScsiCommand {
protected:
    ScsiWriteCommand(const Cdb& cdb, Common::ByteView data, Direction direction = Direction::Out)
        : m_cdb(cdb), m_direction(direction), m_data(data.begin(), data.end())
    {}

    bool send(SCSIDevice& device) override { return transfer(device, m_cdb, m_direction, m_data); }
    bool changesDevice() const override { return true; }

    std::span<std::uint8_t> data() { return m_data; }

private:
    Cdb m_cdb;
    Direction m_direction;
    Common::Bytes m_data;
};

/// Reverses the bytes of a field that lies wholly within `bytes`.
void reverseField(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width);
