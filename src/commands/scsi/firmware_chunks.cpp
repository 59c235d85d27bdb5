#include "commands/scsi/firmware_chunks.h"

#include "common/hex.h"

#include <optional>

namespace {

/// A batch ends with the record that reaches this size.
constexpr std::size_t kBatchSize = 0x2C00;

/// The letter S, the type digit and two digits that count the bytes to follow.
constexpr std::size_t kRecordHeaderSize = 4;

std::size_t skipLineEnd(Common::ByteView text, std::size_t at)
{
    for (int skipped = 0; skipped < 2 && (text[at] == '\r' || text[at] == '\n'); ++skipped)
        ++at;
    return at;
}

/// Where the next record begins; nothing unless a whole record stands at `at`.
std::optional<std::size_t> skipRecord(Common::ByteView text, std::size_t at)
{
    const std::size_t size = kRecordHeaderSize + std::size_t{2} * HexStringToByte(text.rawText(at + 2, 2));
    if (text[at] != 'S' || !text.has(at, size))
        return std::nullopt;
    return skipLineEnd(text, at + size);
}

} // namespace

FirmwareChunks cutIntoChunks(Common::ByteView image, std::size_t chunkSize)
{
    FirmwareChunks chunks;
    for (std::size_t offset = 0; chunkSize != 0 && offset < image.size(); offset += chunkSize)
        chunks.push_back({image.sub(offset, chunkSize), offset});
    return chunks;
}

FirmwareChunks cutIntoRecordBatches(Common::ByteView image)
{
    FirmwareChunks batches;
    std::size_t start = skipLineEnd(image, 0);
    for (std::size_t end = start; end < image.size();) {
        const auto next = skipRecord(image, end);
        if (!next)
            return {};
        end = *next;
        if (end - start >= kBatchSize || end == image.size()) {
            batches.push_back({image.sub(start, end - start), start});
            start = end;
        }
    }
    return batches;
}
