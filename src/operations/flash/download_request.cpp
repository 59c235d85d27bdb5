#include "operations/flash/download_request.h"

#include "commands/scsi/download_commands.h"
#include "common/containers.h"
#include "interface/vocabulary.h"

#include <limits>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::OperationReturn checkWholeImage(std::size_t size, FieldLimits fields)
{
    return size <= fields.largest ? Core::success() : Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);
}

Core::OperationReturn checkChunks(std::size_t size, std::size_t transferSize, FieldLimits fields)
{
    if (transferSize == 0 || transferSize % fields.unit != 0 || std::min(size, transferSize) > fields.largest)
        return Core::invalidArgument(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE);

    const std::size_t lastOffset = size == 0 ? 0 : (size - 1) / transferSize * transferSize;
    return lastOffset <= fields.largest ? Core::success() : Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);
}

} // namespace

Core::OperationReturn requireImageFor(const Core::DeviceOperation& operation, std::uint8_t requestedMode)
{
    return requestedMode == WriteBufferMode::kActivate ? Core::success() : requireImageBuffer(operation);
}

Core::OperationReturn readDownloadRequest(const Core::DeviceOperation& operation, std::uint8_t requestedMode,
                                          const DownloadRules& rules, DownloadRequest& request)
{
    static_assert(WriteBufferMode::kChunksDeferred == MicrocodeMode::kChunksDeferred);

    request.activatesAfterwards = requestedMode == kDownloadThenActivate;
    request.mode = request.activatesAfterwards ? WriteBufferMode::kChunksDeferred : requestedMode;
    const bool isChunked = Common::contains(rules.chunkedModes, request.mode);
    if (!isChunked && !Common::contains(rules.wholeImageModes, request.mode))
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);

    if (auto given = readImageBuffer(operation, std::numeric_limits<std::uint32_t>::max(), request.image); !given)
        return given;
    const std::size_t size = request.image.size();
    if ((size == 0 && rules.emptyImage == EmptyImage::Refused) || size % rules.fields.unit != 0)
        return Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);

    request.transferSize = operation.getArgumentNumber(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, rules.usualTransferSize);
    return isChunked ? checkChunks(size, request.transferSize, rules.fields) : checkWholeImage(size, rules.fields);
}

} // namespace Operations
