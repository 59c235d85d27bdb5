#pragma once

namespace Operations {

/// A BMIC or SCSI command that sends a caller's request record as it stands, with its own timeout and buffers. The
/// record is not changed; its buffers receive what the transfer brings.
template <typename Command, typename Transport>
class RecordedRequestCommand : public Command {
public:
    explicit RecordedRequestCommand(const typename Command::Request& record) : m_record(record) {}

private:
    bool send(Transport& device) override
    {
        this->getRequest() = m_record;
        return this->transmit(device);
    }

    const typename Command::Request& m_record;
};

} // namespace Operations
