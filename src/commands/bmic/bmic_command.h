#pragma once

#include "commands/command_settings.h"
#include "commands/scsi_status.h"
#include "commands/transport/bmic_device.h"
#include "os/requests.h"

#include <array>

/// One request of the controllers' own command set, with the outcome of its last execution.
class BmicCommand : public SCSIStatus, public CommandSettings {
public:
    using Request = Interface::SysMod::Command::BMICRequest;

    /// Sends the request, and again every two seconds while the controller answers with a unit attention or is not
    /// ready yet, up to the retry count.
    [[nodiscard]] bool execute(BMICDevice& device);

    /// How many attempts may follow the first.
    void setRetryCount(std::uint8_t retries) { m_retryCount = retries; }
    std::uint8_t getRetryCount() const { return m_retryCount; }

    Request& getRequest() { return m_request; }
    const Request& getRequest() const { return m_request; }

protected:
    /// Before the first attempt, and after the last whatever its result. Payload members convert their own byte
    /// order, so few commands need these.
    virtual void convertToController() {}
    virtual void convertFromController() {}

    /// One attempt. An override completes the request and calls `transmit`.
    virtual bool send(BMICDevice& device) { return transmit(device); }

    /// Hands the request to the device as it stands, without what an earlier transfer left in it.
    bool transmit(BMICDevice& device);

    void setIndexLowByte(std::uint8_t value) { m_request.index = (m_request.index & 0xFF00) | value; }
    void setIndexHighByte(std::uint8_t value) { m_request.index = (m_request.index & 0x00FF) | value << 8; }

private:
    static constexpr std::uint8_t kDefaultRetryCount = 60;

    bool sendWithRetries(BMICDevice& device);

    Request m_request{};
    std::array<std::uint8_t, SenseData::kCapacity> m_sense{};
    std::uint8_t m_retryCount = kDefaultRetryCount;
};
