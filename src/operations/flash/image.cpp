#include "operations/flash/image.h"

#include "common/streams/file_handle.h"
#include "interface/vocabulary.h"

#include <cerrno>
#include <sys/stat.h>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

Core::OperationReturn readError(int error)
{
    return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR)
        .with(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, error);
}

/// A directory opens like a file, and then claims an enormous length.
bool isDirectory(std::FILE* file)
{
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

/// Negative when the file cannot tell. Leaves the position at the start.
long lengthOf(std::FILE* file)
{
    const long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    return length >= 0 && std::fseek(file, 0, SEEK_SET) == 0 ? length : -1;
}

} // namespace

bool hasImageBuffer(const Core::DeviceOperation& operation)
{
    return requireImageBuffer(operation).IsSuccess();
}

Core::OperationReturn requireImageBuffer(const Core::DeviceOperation& operation)
{
    return operation.requireArguments({ATTR_NAME_BUFFER_SIZE, ATTR_NAME_BUFFER_ADDRESS});
}

Core::OperationReturn readImageBuffer(const Core::DeviceOperation& operation, std::size_t maxSize,
                                      Common::ByteView& image)
{
    if (auto given = requireImageBuffer(operation); !given)
        return given;

    const auto address = operation.getArgumentNumber<std::uintptr_t>(ATTR_NAME_BUFFER_ADDRESS);
    const auto size = operation.getArgumentNumber<std::uint32_t>(ATTR_NAME_BUFFER_SIZE);
    if (address == 0 && size != 0)
        return Core::invalidArgument(ATTR_NAME_BUFFER_ADDRESS);
    if (size > maxSize)
        return Core::invalidArgument(ATTR_NAME_BUFFER_SIZE);

    // The caller's buffer travels as a number among the arguments.
    image = Common::ByteView(reinterpret_cast<const void*>(address), size); // NOLINT(performance-no-int-to-ptr)
    return Core::success();
}

Core::OperationReturn readFirmwareImage(const std::string& fileName, std::size_t maxSize, Common::Bytes& image)
{
    errno = 0;
    const Common::FileHandle file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return readError(errno);
    if (isDirectory(file.get()))
        return readError(EISDIR);

    const long length = lengthOf(file.get());
    if (length <= 0)
        return readError(errno);
    if (static_cast<std::size_t>(length) > maxSize)
        return Core::invalidArgument(ATTR_NAME_FIRMWARE_FILE_NAME);

    image.resize(length);
    return std::fread(image.data(), 1, image.size(), file.get()) == image.size() ? Core::success() : readError(errno);
}

Core::OperationReturn FirmwareImage::load(const Core::DeviceOperation& operation, std::size_t maxSize)
{
    if (hasImageBuffer(operation))
        return readImageBuffer(operation, maxSize, m_bytes);
    if (!operation.hasArgument(ATTR_NAME_FIRMWARE_FILE_NAME))
        return Core::missingArgument(ATTR_NAME_FIRMWARE_FILE_NAME);

    auto result = readFirmwareImage(operation.getArgumentValue(ATTR_NAME_FIRMWARE_FILE_NAME), maxSize, m_fileContents);
    if (result)
        m_bytes = m_fileContents;
    return result;
}

void describeImageFile(Core::Capability& root)
{
    root.addClass(ATTR_NAME_FIRMWARE_FILE_NAME, {.type = Core::InstanceType::File, .range = Core::InstanceRange::Open})
        .addInstance("", Core::kDefault);
}

void describeImageBuffer(Core::Capability& root, EmptyImage empty)
{
    describeNumber(root, ATTR_NAME_BUFFER_ADDRESS, "");
    describeNumber(root, ATTR_NAME_BUFFER_SIZE, "")
        .SetOrRemove(ATTR_NAME_MINIMUM_VALUE, empty == EmptyImage::Refused, "1");
}

Core::Capability& describeNumber(Core::Capability& root, std::string_view name, Core::AttributeValue usual,
                                 Core::InstanceMarks marks)
{
    Core::Capability& number =
        root.addClass(name, {.type = Core::InstanceType::Numeric, .range = Core::InstanceRange::Open});
    number.addInstance(std::move(usual), marks);
    return number;
}

void describeNumberUpTo(Core::Capability& root, std::string_view name, std::uint32_t maximum,
                        Core::AttributeValue usual, Core::InstanceMarks marks)
{
    describeNumber(root, name, std::move(usual), marks).SetAttribute(ATTR_NAME_MAXIMUM_VALUE, std::to_string(maximum));
}

} // namespace Operations
