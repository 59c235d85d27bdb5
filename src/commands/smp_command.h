#pragma once

#include "commands/transport/scsi_device.h"
#include "os/requests.h"

/// One SMP frame for an expander. The caller fills the request, and finds the response in it afterwards.
class SMPCommand {
public:
    using Request = Interface::SysMod::Command::SMPRequest;

    explicit SMPCommand(const Request& request = {}) : m_request(request) {}

    [[nodiscard]] bool execute(SCSIDevice& device)
    {
        m_request.lowLevelStatus = 0;
        return device.sendSMPCommand(*this) && m_request.lowLevelStatus == 0;
    }

    Request& getRequest() { return m_request; }

private:
    Request m_request;
};
