#pragma once

#include "commands/transport/addressed_transport.h"

class ScsiCommand;
class SMPCommand;

/// A way to send SCSI commands, and SMP frames if the device is an expander.
class SCSIDevice {
public:
    virtual ~SCSIDevice() = default;

    /// Sends the command's request once. True when it was delivered and its SCSI status is 0.
    [[nodiscard]] virtual bool sendSCSICommand(ScsiCommand& command) = 0;
    [[nodiscard]] virtual bool sendSMPCommand(SMPCommand& command) = 0;
    virtual bool query() = 0;

    /// Has the operating system look for new devices behind the node.
    virtual bool rescan() = 0;
    virtual bool isExpander() const = 0;
};

class ConcreteSCSIDevice : public SCSIDevice, public AddressedTransport {
public:
    explicit ConcreteSCSIDevice(std::string descriptor) : AddressedTransport(std::move(descriptor)) {}
    ConcreteSCSIDevice(const ConcreteSCSIDevice&) = default;

    bool sendSCSICommand(ScsiCommand& command) override;
    bool sendSMPCommand(SMPCommand& command) override;
    bool query() override { return false; }
    bool rescan() override;
    bool isExpander() const override;

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteSCSIDevice& operator=(const ConcreteSCSIDevice&) = default;
};
