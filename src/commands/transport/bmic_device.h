#pragma once

#include "commands/payloads/payload.h"
#include "commands/transport/addressed_transport.h"

#include <bitset>
#include <cstdint>
#include <map>

class BmicCommand;

/// A way to an array controller's own command set.
class BMICDevice {
public:
    virtual ~BMICDevice() = default;

    virtual std::uint16_t getMaxLogicalDrives() const = 0;
    virtual std::uint16_t getMaxPhysicalDrives() const = 0;

    /// Whether the controller's payloads carry per-drive information in a tail of variable length.
    bool isExtended() const
    {
        return getMaxLogicalDrives() > kFixedLogicalDrives || getMaxPhysicalDrives() > kFixedPhysicalDrives;
    }

    /// Sends the command's request once. True when it was delivered and its SCSI status is 0.
    [[nodiscard]] virtual bool sendBMICCommand(BmicCommand& command) = 0;

    /// The length at which answers to `opcode` are read from this controller; 0 while none is known.
    virtual std::uint32_t getBufferSize(std::uint8_t opcode) const = 0;
    virtual void setBufferSize(std::uint8_t opcode, std::uint32_t size) = 0;

    /// Whether the controller itself has told that length. Until then it is only a default.
    virtual bool isBufferSizeProbed(std::uint8_t opcode) const = 0;
    virtual void markBufferSizeProbed(std::uint8_t opcode) = 0;
};

/// The controller itself. It remembers the answer lengths for every device below it.
class ConcreteBMICDevice : public BMICDevice, public AddressedTransport {
public:
    ConcreteBMICDevice(std::string descriptor, std::uint16_t maxLogicalDrives, std::uint16_t maxPhysicalDrives);
    ConcreteBMICDevice(const ConcreteBMICDevice&) = default;

    std::uint16_t getMaxLogicalDrives() const override { return m_maxLogicalDrives; }
    std::uint16_t getMaxPhysicalDrives() const override { return m_maxPhysicalDrives; }
    bool sendBMICCommand(BmicCommand& command) override;
    std::uint32_t getBufferSize(std::uint8_t opcode) const override;
    void setBufferSize(std::uint8_t opcode, std::uint32_t size) override;
    bool isBufferSizeProbed(std::uint8_t opcode) const override;
    void markBufferSizeProbed(std::uint8_t opcode) override;

    /// Forgets every answer length, told or taken as a default, so that the next command of each opcode is sent as
    /// the first one was: at the length of its payload, and probing again where its trait asks for a probe.
    void forgetBufferSizes();

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteBMICDevice& operator=(const ConcreteBMICDevice&) = default;

private:
    std::uint16_t m_maxLogicalDrives;
    std::uint16_t m_maxPhysicalDrives;
    std::map<std::uint8_t, std::uint32_t> m_bufferSizes;
    std::bitset<256> m_probedOpcodes;
};

/// Mixed into a Core::Device below a controller: hands everything to its parent.
///
/// Without a parent that is a BMICDevice it sends nothing and answers 0 or false. A command it could not send keeps
/// its all-zero status fields, which the failure report gives as a failure with the five status values 0.
class BMICForwardDevice : public BMICDevice {
public:
    std::uint16_t getMaxLogicalDrives() const override;
    std::uint16_t getMaxPhysicalDrives() const override;
    bool sendBMICCommand(BmicCommand& command) override;
    std::uint32_t getBufferSize(std::uint8_t opcode) const override;
    void setBufferSize(std::uint8_t opcode, std::uint32_t size) override;
    bool isBufferSizeProbed(std::uint8_t opcode) const override;
    void markBufferSizeProbed(std::uint8_t opcode) override;
};
