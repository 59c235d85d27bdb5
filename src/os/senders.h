#pragma once

#include "os/device_descriptor.h"
#include "os/requests.h"

/// The way to a device. Each sender opens the node that the descriptor names, chooses the transport by its route and
/// address, writes the outcome into the request and closes the node again. Nothing is retried.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

/// True when the request was delivered; the caller judges its statuses and sense data.
[[nodiscard]] bool sendBMICCommand(const DeviceDescriptor& controller, BMICRequest& request);
[[nodiscard]] bool sendSCSICommand(const DeviceDescriptor& device, SCSIRequest& request);

/// Only aacraid controllers carry SMP frames.
[[nodiscard]] bool sendSMPCommand(const DeviceDescriptor& device, SMPRequest& request);

/// For a device behind an adapter, true when the drive reported the command done without an error; the result
/// registers are filled either way. For a block device, true when it was delivered.
[[nodiscard]] bool sendATACommand(const DeviceDescriptor& drive, ATARequest& request);

/// True when the blocks were moved. Always false for a logical drive that is known only by its number.
[[nodiscard]] bool sendLogicalIO(const DeviceDescriptor& logicalDrive, LogicalIORequest& request);

/// Pauses or resumes the background activity of a drive behind a CSMI adapter. True when the adapter did so.
[[nodiscard]] bool sendCSMICommand(const DeviceDescriptor& drive, bool pause);

/// True when the command completed with NVMe status 0.
[[nodiscard]] bool sendNVMeCommand(const DeviceDescriptor& device, NVMeRequest& request);

/// Asks the driver to look for new and vanished disks. Only the CISS route can confirm that; false is no failure.
bool rescanDevice(const DeviceDescriptor& device);

/// While one is alive, nothing reaches a device: every sender above fails at once without opening a node, and the hold
/// notes that something was to be sent. Answers that the command cache holds are still given. For a judgment that
/// must send nothing, and that must know whether what it judged rests on a command that was not sent.
class SendHold {
public:
    SendHold();
    ~SendHold();
    SendHold(const SendHold&) = delete;
    SendHold& operator=(const SendHold&) = delete;

    /// Whether a command was held back while this hold was alive.
    bool heldBack() const { return m_heldBack; }

private:
    SendHold* m_outer;
    bool m_heldBack = false;

    friend bool holdsBack();
};

/// Whether a hold is alive; a write under it leaves the command cache alone, for nothing is written.
bool isSendHeld();

} // namespace Core::SysMod
