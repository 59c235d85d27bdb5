#pragma once

// The command templates. The template says whom a command addresses and which way its payload travels; the trait
// gives the opcode and the payload.
//
//     SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
//     executeAndReport(sense, controller, result);
//     SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number, sense.buffer());
//     set.payload().member = value;
//     executeAndReport(set, controller, result);

#include "commands/bmic/payload_command.h"
#include "commands/execute_and_report.h"
#include "commands/traits.h"

template <typename Trait>
class ControllerCommand : public TraitCommand<Trait> {
    static_assert(Trait::to != To::LogicalDrive, "This trait addresses a logical drive");

public:
    /// Bytes 2 to 5 of the command block.
    void setParameter(std::uint32_t parameter) { this->getRequest().parameter = parameter; }

    /// Byte 9 of the command block.
    void setParameterByte(std::uint8_t value) { this->setIndexHighByte(value); }

protected:
    using TraitCommand<Trait>::TraitCommand;

    /// The two selectors follow the low byte of the drive's number in the parameter.
    void addressPhysicalDrive(std::uint16_t deviceNumber, std::uint8_t first = 0, std::uint8_t second = 0)
    {
        setParameter((deviceNumber & 0xFFu) << 24 | first << 16 | second << 8);
        setParameterByte(deviceNumber >> 8);
    }
};

template <typename Trait>
class SenseControllerCommand : public ControllerCommand<Trait> {
public:
    explicit SenseControllerCommand(std::uint32_t parameter = 0, std::uint8_t parameterByte = 0)
        : ControllerCommand<Trait>(PayloadCommand::Direction::In)
    {
        this->setParameter(parameter);
        this->setParameterByte(parameterByte);
    }
};

template <typename Trait>
class SetControllerCommand : public ControllerCommand<Trait> {
public:
    SetControllerCommand() : ControllerCommand<Trait>(PayloadCommand::Direction::Out) {}

    /// Sends `bytes` at their own length, be it longer or shorter than the payload structure.
    explicit SetControllerCommand(Common::copy_ptr<typename Trait::Payload> bytes)
        : ControllerCommand<Trait>(PayloadCommand::Direction::Out, std::move(bytes))
    {}
};

template <typename Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait> {
public:
    explicit NoTransferControllerCommand(std::uint32_t parameter = 0, std::uint8_t parameterByte = 0)
        : ControllerCommand<Trait>(PayloadCommand::Direction::None)
    {
        this->setParameter(parameter);
        this->setParameterByte(parameterByte);
    }
};

/// The flag changes nothing in the request, and may be left out.
template <typename Trait, bool = false>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait> {
public:
    explicit SensePhysicalDriveCommand(std::uint16_t deviceNumber) { this->addressPhysicalDrive(deviceNumber); }
};

template <typename Trait, bool = false>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait> {
public:
    explicit SetPhysicalDriveCommand(std::uint16_t deviceNumber) { this->addressPhysicalDrive(deviceNumber); }
};

/// Logical drives are numbered from 0, as the controller counts them.
template <typename Trait>
class LogicalDriveCommand : public TraitCommand<Trait> {
    static_assert(Trait::to == To::LogicalDrive, "This trait does not address a logical drive");

protected:
    template <typename... Bytes>
    LogicalDriveCommand(std::uint16_t logicalDrive, PayloadCommand::Direction direction, Bytes... bytes)
        : TraitCommand<Trait>(direction, std::move(bytes)...)
    {
        this->getRequest().index = logicalDrive;
    }
};

template <typename Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit SenseLogicalDriveCommand(std::uint16_t logicalDrive)
        : LogicalDriveCommand<Trait>(logicalDrive, PayloadCommand::Direction::In)
    {}
};

template <typename Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit SetLogicalDriveCommand(std::uint16_t logicalDrive)
        : LogicalDriveCommand<Trait>(logicalDrive, PayloadCommand::Direction::Out)
    {}

    /// Sends `bytes` at their own length.
    SetLogicalDriveCommand(std::uint16_t logicalDrive, Common::copy_ptr<typename Trait::Payload> bytes)
        : LogicalDriveCommand<Trait>(logicalDrive, PayloadCommand::Direction::Out, std::move(bytes))
    {}
};

template <typename Trait>
class NoTransferLogicalDriveCommand : public LogicalDriveCommand<Trait> {
public:
    explicit NoTransferLogicalDriveCommand(std::uint16_t logicalDrive)
        : LogicalDriveCommand<Trait>(logicalDrive, PayloadCommand::Direction::None)
    {}
};
