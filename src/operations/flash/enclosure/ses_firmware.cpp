#include "operations/flash/enclosure/ses_firmware.h"

#include "commands/scsi/download_commands.h"
#include "common/debug_log.h"
#include "operations/flash/download_request.h"
#include "operations/flash/enclosure/firmware_gates.h"
#include "operations/flash/enclosure/products.h"
#include "operations/flash/enclosure/sep_download.h"
#include "operations/flash/flash_log.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;
using namespace WriteBufferMode;

namespace Operations {
namespace {

constexpr std::uint8_t kWholeModes[] = {kWholeAndSave};
constexpr std::uint8_t kChunkedModes[] = {kVendor, kChunksAndSave, kChunksDeferred};
constexpr DownloadRules kRules{kWholeModes, kChunkedModes, kWriteBufferFields, kUsualSEPTransferSize,
                               EmptyImage::Allowed};

} // namespace

Core::FilterReturn WriteFlashSESFirmware::availability(Schema::SEP& sep) const
{
    return checkPathToSEP(sep).require(checkFirmwareFlashesSEPs(sep));
}

void WriteFlashSESFirmware::describeArguments(Schema::SEP&, Core::Capability& root)
{
    describeImageBuffer(root, EmptyImage::Allowed);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_BUFFER_MODE, UINT8_MAX, std::uint8_t{0}, {});
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_BUFFER_ID, UINT8_MAX, std::uint8_t{0}, Core::kDefaultAndCurrent);
    describeNumberUpTo(root, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, UINT32_MAX, kUsualSEPTransferSize, Core::kDefault);
}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP& sep)
{
    const auto mode = getArgumentNumber<std::uint8_t>(ATTR_NAME_SCSI_WRITE_BUFFER_MODE);
    if (auto given = requireImageFor(*this, mode); !given)
        return given;
    if (!hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE))
        return Core::missingArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE);

    Common::DebugLog::print(kFlashLog, "Flash started SCSI WRITE BUFFER - mode:0x%02X,ts:%d", mode,
                            getArgumentNumber(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, kUsualSEPTransferSize));
    return concludeFlash(sep, mode == kActivate ? activateSEPFirmware(sep) : download(sep, mode));
}

Core::OperationReturn WriteFlashSESFirmware::download(Schema::SEP& sep, std::uint8_t mode) const
{
    DownloadRequest request;
    Core::OperationReturn result = readDownloadRequest(*this, mode, kRules, request);
    if (!result)
        return result;

    const auto bufferId = getArgumentNumber<std::uint8_t>(ATTR_NAME_SCSI_WRITE_BUFFER_ID);
    const auto information = downloadToSEP(sep, request.mode, request.image, request.transferSize, bufferId, result);
    if (!request.activatesAfterwards)
        return result;

    explainFlashError(result, information);
    return result ? activateSEPFirmware(sep) : result;
}

Core::FilterReturn WriteResetSEP::availability(Schema::SEP& sep) const
{
    return (isBehindHostBusAdapter(sep) ? Core::available() : FilterControllerStatus().Apply(sep))
        .require(isModeEFFlashable(sep), ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET)
        .require(checkFirmwareResetsSEPs(sep));
}

Core::OperationReturn WriteResetSEP::visit(Schema::SEP& sep)
{
    return activateSEPFirmware(sep);
}

} // namespace Operations
