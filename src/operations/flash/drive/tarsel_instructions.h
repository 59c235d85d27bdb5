#pragma once

// The instructions of a deferred update. Each is its record, ready to be copied into the package.

#include "commands/scsi/cdb.h"
#include "commands/scsi/firmware_chunks.h"
#include "operations/flash/drive/tarsel.h"

/// A command for the drive.
struct Tarsel::ScsiInstruction : DDFF_SCSI_INST {
    explicit ScsiInstruction(const Cdb& cdb);

protected:
    /// For a command that fails until the drive has restarted.
    void repeatUntilAnswered();
};

struct Tarsel::RequestSenseInstruction : ScsiInstruction {
    RequestSenseInstruction(std::uint8_t allocationLength, bool descriptorFormat);
};

struct Tarsel::TestUnitReadyInstruction : ScsiInstruction {
    TestUnitReadyInstruction();
};

/// Starts the drive.
struct Tarsel::StartStopUnitInstruction : ScsiInstruction {
    StartStopUnitInstruction();
};

/// The chunk has the same offset in the package's data area as in the drive's buffer.
struct Tarsel::WriteBufferInstruction : ScsiInstruction {
    WriteBufferInstruction(std::uint8_t mode, const FirmwareChunk& chunk);

    /// Activates a deferred download.
    static WriteBufferInstruction activation(bool marked);
};

/// Something that the controller does itself.
struct Tarsel::CtrlInstruction : DDFF_CTRL_INST {
    explicit CtrlInstruction(std::uint8_t code, Common::ByteView parameters = {});
};

struct Tarsel::CtrlSleepInstruction : CtrlInstruction {
    explicit CtrlSleepInstruction(std::uint16_t duration);
};

struct Tarsel::CtrlBusDeviceResetInstruction : CtrlInstruction {
    CtrlBusDeviceResetInstruction();
};
