#include "operations/flash/drive/tarsel_instructions.h"

#include "commands/scsi/download_commands.h"

namespace {

constexpr std::uint8_t kTimeout = 60;
constexpr std::uint16_t kRepeatCount = 120;
constexpr std::uint16_t kRepeatDelay = 500;

// What these flags mean is known only to the controller's firmware.
constexpr std::uint16_t kUnitCommandFlag = 0x01;
constexpr std::uint32_t kWriteBufferFlag = 0x04;
constexpr std::uint32_t kMarkedActivationFlags = 0x60;

constexpr std::uint8_t kStartStopUnit = 0x1B;
constexpr std::uint8_t kStart = 0x01;

constexpr std::uint8_t kSleep = 1;
constexpr std::uint8_t kBusDeviceReset = 2;

} // namespace

Tarsel::ScsiInstruction::ScsiInstruction(const Cdb& cdb) : DDFF_SCSI_INST{}
{
    bTag = kScsiTag;
    bTimeout = kTimeout;
    bCDBLength = Common::ByteView(cdb.bytes()).copyTo(bCDB);
}

void Tarsel::ScsiInstruction::repeatUntilAnswered()
{
    wRepeatCount = kRepeatCount;
    wRepeatDelay = kRepeatDelay;
}

Tarsel::RequestSenseInstruction::RequestSenseInstruction(std::uint8_t allocationLength, bool descriptorFormat)
    : ScsiInstruction(Cdb(6, {ScsiOpcode::kRequestSense, descriptorFormat, 0, 0, allocationLength}))
{
    wFlags = kUnitCommandFlag;
    dwDataLength = allocationLength;
}

Tarsel::TestUnitReadyInstruction::TestUnitReadyInstruction() : ScsiInstruction(Cdb(6, {ScsiOpcode::kTestUnitReady}))
{
    wFlags = kUnitCommandFlag;
    repeatUntilAnswered();
}

Tarsel::StartStopUnitInstruction::StartStopUnitInstruction()
    : ScsiInstruction(Cdb(6, {kStartStopUnit, 0, 0, 0, kStart}))
{
    wFlags = kUnitCommandFlag;
    repeatUntilAnswered();
}

Tarsel::WriteBufferInstruction::WriteBufferInstruction(std::uint8_t mode, const FirmwareChunk& chunk)
    : ScsiInstruction(bufferCdb(ScsiOpcode::kWriteBuffer, mode, 0, chunk.offset, chunk.bytes.size()))
{
    dwSCSIParameterFlags = kWriteBufferFlag;
    dwDataOffset = chunk.offset;
    dwDataLength = chunk.bytes.size();
}

Tarsel::WriteBufferInstruction Tarsel::WriteBufferInstruction::activation(bool marked)
{
    WriteBufferInstruction instruction(WriteBufferMode::kActivate, {});
    if (marked)
        instruction.dwSCSIParameterFlags = kWriteBufferFlag | kMarkedActivationFlags;
    return instruction;
}

Tarsel::CtrlInstruction::CtrlInstruction(std::uint8_t code, Common::ByteView parameters) : DDFF_CTRL_INST{}
{
    bTag = kControllerTag;
    bCommand = code;
    bCommandLength = sizeof bCommand + parameters.copyTo(bParameters);
}

Tarsel::CtrlSleepInstruction::CtrlSleepInstruction(std::uint16_t duration)
    : CtrlInstruction(kSleep, Common::bytesOf(KV_WORD(duration)))
{}

Tarsel::CtrlBusDeviceResetInstruction::CtrlBusDeviceResetInstruction() : CtrlInstruction(kBusDeviceReset) {}
