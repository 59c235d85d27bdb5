#pragma once

// How an operation comes by its firmware image: as an address and a size in the caller's memory, which must stay valid
// for the whole run, or from a file.

#include "common/byte_view.h"
#include "common/copy_ptr.h"
#include "core/device_operation.h"

namespace Operations {

/// The most that one controller command can carry: its command block gives the length in two bytes.
inline constexpr std::size_t kMaxBmicTransferBytes = 0xFFFF;

/// Whether both the address and the size are given. They then go before a file name.
bool hasImageBuffer(const Core::DeviceOperation& operation);

/// A success, or the result for the missing one of the two; for the size when both are.
Core::OperationReturn requireImageBuffer(const Core::DeviceOperation& operation);

/// The memory that the two arguments describe. Refuses missing arguments, a size above `maxSize`, and a null address
/// unless the size is 0.
Core::OperationReturn readImageBuffer(const Core::DeviceOperation& operation, std::size_t maxSize,
                                      Common::ByteView& image);

/// Reads a whole file. An empty one is a read error; one above `maxSize` is an invalid argument, and is not read.
Core::OperationReturn readFirmwareImage(const std::string& fileName, std::size_t maxSize, Common::Bytes& image);

/// An image from whichever source the arguments name.
class FirmwareImage {
public:
    FirmwareImage() = default;
    FirmwareImage(const FirmwareImage&) = delete;
    FirmwareImage& operator=(const FirmwareImage&) = delete;

    Core::OperationReturn load(const Core::DeviceOperation& operation, std::size_t maxSize);

    Common::ByteView bytes() const { return m_bytes; }

private:
    Common::Bytes m_fileContents;
    Common::ByteView m_bytes;
};

/// The payload of a set command that carries `bytes`, and zeros after them up to `length`.
template <typename Trait>
Common::copy_ptr<typename Trait::Payload> payloadOf(Common::ByteView bytes, std::size_t length = 0)
{
    auto payload = Common::copy_ptr<typename Trait::Payload>::zeroed(std::max(length, bytes.size()));
    bytes.copyTo(payload.bytes());
    return payload;
}

// Capabilities

void describeImageFile(Core::Capability& root);

enum class EmptyImage { Allowed, Refused };

/// The address and the size.
void describeImageBuffer(Core::Capability& root, EmptyImage empty);

/// A number that may be anything. Returns its class.
Core::Capability& describeNumber(Core::Capability& root, std::string_view name, Core::AttributeValue usual,
                                 Core::InstanceMarks marks = {});

/// A number with an upper bound.
void describeNumberUpTo(Core::Capability& root, std::string_view name, std::uint32_t maximum,
                        Core::AttributeValue usual, Core::InstanceMarks marks);

} // namespace Operations
