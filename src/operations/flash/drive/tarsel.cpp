#include "operations/flash/drive/tarsel.h"

#include "commands/scsi/download_commands.h"
#include "common/checksum.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/timing.h"
#include "core/device.h"
#include "core/library.h"
#include "operations/flash/drive/tarsel_instructions.h"

namespace {

// Modes of WRITE BUFFER that only a package uses.
constexpr std::uint8_t kEchoBuffer = 0x0A;
constexpr std::uint8_t kChunksDeferredUntilEvent = 0x0D;

constexpr std::uint32_t kStatusRequested = 1;

// DDFF_REQUEST::dwFlags
constexpr std::uint32_t kOlderVersion = 0x02;
constexpr std::uint32_t kSameVersion = 0x04;
constexpr std::uint32_t kActivate = 0x10;

/// A shorter serial number is right-aligned in this many characters.
constexpr std::size_t kSerialNumberWidth = 16;

template <std::size_t Width>
void copyField(char (&field)[Width], std::string_view text, char fill = ' ')
{
    Common::storeText(Common::writableBytesOf(field), text, fill);
}

void append(Common::Bytes& bytes, Common::ByteView more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

/// Dates and times have one byte for each of their two smaller units.
std::uint32_t packed(int large, int medium, int small)
{
    return large << 16 | medium << 8 | small;
}

std::uint32_t versionFlags(const std::string& current, const std::string& candidate)
{
    if (current == candidate)
        return kSameVersion;

    const float currentNumber = stringToFloat(current);
    const float candidateNumber = stringToFloat(candidate);
    const bool areNumbers = currentNumber > 0 && candidateNumber > 0;
    const bool isOlder = areNumbers ? candidateNumber < currentNumber : candidate < current;
    return isOlder ? kOlderVersion : 0;
}

std::uint32_t checksum(Common::ByteView bytes, std::size_t offset, std::size_t length = Common::ByteView::kToEnd)
{
    return Common::crc32Of(bytes.rawText(offset, length));
}

} // namespace

std::size_t Tarsel::Download::transferSize() const
{
    return mode == WriteBufferMode::kWholeAndSave || mode == kEchoBuffer ? image.size() : chunkSize;
}

bool Tarsel::build(Core::DevicePtr device, const Download& download)
{
    m_device = std::move(device);
    m_instructions.clear();
    m_package.clear();
    if (download.transferSize() == 0 && !download.image.empty())
        return false;

    buildInstructions(download);
    TARSEL_DDFF_FIXED start{};
    fillStatus(start.DDFFStatus);
    fillRequest(start.DDFFRequest, download.activate);

    append(m_package, Common::bytesOf(start));
    append(m_package, m_instructions);
    append(m_package, download.image);
    fillHeader(download.image.size());
    return true;
}

void Tarsel::buildInstructions(const Download& download)
{
    addInstruction(RequestSenseInstruction(0, false));
    for (const FirmwareChunk& chunk : cutIntoChunks(download.image, download.transferSize()))
        addInstruction(WriteBufferInstruction(download.mode, chunk));
    if (download.mode == kChunksDeferredUntilEvent || download.mode == WriteBufferMode::kChunksDeferred)
        addInstruction(WriteBufferInstruction::activation(download.activate));
}

void Tarsel::addInstruction(const DDFF_SCSI_INST& instruction)
{
    append(m_instructions, Common::bytesOf(instruction));
}

void Tarsel::addInstruction(const DDFF_CTRL_INST& instruction)
{
    append(m_instructions, Common::bytesOf(instruction));
}

std::string Tarsel::getSoftwareId() const
{
    using namespace Interface::KYTEMod;
    return Common::format("KYTEAPI %u.%u.%u.%u", GetVersionMajor(), GetVersionMinor(), GetApiVersionRevision(),
                          GetVersionBuild());
}

std::string Tarsel::getDeviceAttribute(std::string_view name) const
{
    return m_device ? m_device->GetValueFor(name) : std::string();
}

void Tarsel::fillStatus(DDFF_STATUS& status) const
{
    const std::tm now = Common::time().local();
    status.dwFixedSize = sizeof status;
    status.dwStatus = kStatusRequested;
    status.dwRequestDate = packed(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    status.dwRequestTime = packed(now.tm_hour, now.tm_min, now.tm_sec);
    copyField(status.sOldRomVersion, getFirmwareRevision(), '\0');
}

void Tarsel::fillRequest(DDFF_REQUEST& request, bool activate) const
{
    request.dwFixedSize = sizeof request;
    request.dwFlags = versionFlags(getFirmwareRevision(), getVersion()) | (activate ? kActivate : 0);
    copyField(request.sComponentName, getSoftwareId());
    copyField(request.sComponentVersion, getVersion());
    copyField(request.sComponentROMVersion, getVersion());
    copyField(request.sMinimumEngineVersion, getInterface());
    fillIdentity(request);
    request.dwInstructionOff = sizeof request;
    request.dwInstructionCount = m_instructions.size() / kInstructionSize;
    request.dwInstructionSize = kInstructionSize;
}

void Tarsel::fillIdentity(DDFF_REQUEST& request) const
{
    const std::string model = getDriveModel();
    copyField(request.sDeviceVendorId, model);
    if (model.size() > sizeof request.sDeviceVendorId)
        copyField(request.sDeviceProductId, model.substr(sizeof request.sDeviceVendorId));
    copyField(request.sDeviceFWRevision, getFirmwareRevision());

    std::string serialNumber = getSerialNumber();
    if (serialNumber.size() < kSerialNumberWidth)
        serialNumber.insert(0, kSerialNumberWidth - serialNumber.size(), ' ');
    copyField(request.sDeviceSerialNumber, serialNumber, '\0');
}

/// Comes last, as it holds the checksums of all the rest.
void Tarsel::fillHeader(std::size_t imageSize)
{
    DDFF_HEADER header{};
    header.dwSignature = kSignature;
    header.dwHeaderSize = sizeof header;

    header.dwStatusOffset = offsetof(TARSEL_DDFF_FIXED, DDFFStatus);
    header.dwStatusSize = sizeof(DDFF_STATUS);
    header.dwStatusCRC = checksum(m_package, header.dwStatusOffset, header.dwStatusSize);

    header.dwRequestOffset = offsetof(TARSEL_DDFF_FIXED, DDFFRequest);
    header.dwRequestSize = sizeof(DDFF_REQUEST) + m_instructions.size();
    header.dwRequestCRC = checksum(m_package, header.dwRequestOffset, header.dwRequestSize);

    header.dwDataOffset = imageSize == 0 ? 0 : m_package.size() - imageSize;
    header.dwDataSize = imageSize;
    header.dwDataCRC = checksum(m_package, header.dwDataOffset, header.dwDataSize);

    header.dwCRC = checksum(Common::bytesOf(header), offsetof(DDFF_HEADER, dwStatusOffset));
    Common::storeBytes(m_package, 0, Common::bytesOf(header));
}
