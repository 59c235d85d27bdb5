#include "operations/flash/controller/nvram.h"

#include "commands/bmic/controller_commands.h"
#include "common/debug_log.h"
#include "common/numbers.h"
#include "common/streams/file_handle.h"
#include "operations/flash/flash_log.h"
#include "operations/flash/image.h"
#include "operations/registry/filters/controller_filters.h"

#include <cerrno>

using namespace Interface::Vocabulary;
using Common::DebugLog;

namespace Operations {
namespace {

constexpr std::size_t kNvramSize = sizeof(NVRAM_PASS_THROUGH_PAYLOAD);

constexpr int kBusCount = 2;
constexpr int kIdOfFirstBus = 4;
constexpr int kPrellikOnlyId = 8;

// The parameter of the pass-through command
constexpr unsigned kIdShift = 24;
constexpr std::uint32_t kWriteToNvram = 0x10000;

constexpr float kFirstVersionThatReads = 0.02F;

bool isPrellik(const Schema::ArrayController& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK);
}

Core::FilterReturn checkPassThrough(Schema::ArrayController& controller)
{
    const bool isSupported = controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                             {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN,
                                                              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL,
                                                              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK});
    return Core::available()
        .require(FilterControllerStatus(), controller)
        .require(isSupported, ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
}

/// A bus has an NVRAM if it has drive bays.
std::vector<int> readableIds(Schema::ArrayController& controller)
{
    std::vector<int> ids;
    for (int bus = 0; bus < kBusCount; ++bus) {
        SenseControllerCommand<SenseBusParametersTrait> probe(bus);
        if (probe.execute(controller) && probe.payload().bBayCount != 0)
            ids.push_back(kIdOfFirstBus + bus);
    }
    return ids;
}

std::vector<int> writableIds(Schema::ArrayController& controller)
{
    std::vector<int> ids = readableIds(controller);
    if (isPrellik(controller))
        ids.push_back(kPrellikOnlyId);
    return ids;
}

void describeIds(Core::Capability& root, const std::vector<int>& ids)
{
    Core::Capability& choice = root.addClass(ATTR_NAME_BMIC_I2C_ID);
    for (const int id : ids)
        choice.addInstance(id);
}

void writeNvram(Schema::ArrayController& controller, std::uint32_t id, Common::ByteView contents,
                Core::OperationReturn& result)
{
    SetControllerCommand<NVRAMPassThroughTrait> write(payloadOf<NVRAMPassThroughTrait>(contents));
    write.setParameter(id << kIdShift | kWriteToNvram);
    executeAndReport(write, controller, result);
}

/// Yields the first `length` bytes, or as many as the NVRAM has.
Common::Bytes readNvram(Schema::ArrayController& controller, std::uint32_t id, std::size_t length,
                        Core::OperationReturn& result)
{
    SenseControllerCommand<NVRAMPassThroughTrait> read(id << kIdShift);
    read.setExtra(length);
    executeAndReport(read, controller, result);

    const auto contents = read.buffer().bytes().first(std::min(length, kNvramSize));
    return {contents.begin(), contents.end()};
}

Core::OperationReturn verifyNvram(Schema::ArrayController& controller, std::uint32_t id, Common::ByteView written)
{
    Core::OperationReturn result;
    const Common::Bytes found = readNvram(controller, id, written.size(), result);
    if (!result) {
        DebugLog::write(kFlashLog, "Failed to verify (read back) NVRAM flash");
        return result;
    }
    if (!std::equal(found.begin(), found.end(), written.begin())) {
        DebugLog::write(kFlashLog, "NVRAM Flash verification failed (data mismatch)");
        return Core::failure();
    }
    DebugLog::write(kFlashLog, "NVRAM Flash verified");
    return result;
}

Core::OperationReturn saveToFile(const std::string& fileName, const Common::Bytes& contents)
{
    Common::FileHandle file(std::fopen(fileName.c_str(), "wb"));
    if (file && std::fwrite(contents.data(), 1, contents.size(), file.get()) == contents.size() &&
        std::fclose(file.release()) == 0)
        return Core::success();

    const int error = errno;
    return Core::failure().with(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, error);
}

} // namespace

Core::FilterReturn WriteFlashNVRAM::availability(Schema::ArrayController& controller) const
{
    if (auto usable = checkPassThrough(controller); !usable)
        return usable;
    return Core::available().refuseIf(writableIds(controller).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND);
}

void WriteFlashNVRAM::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const std::vector<int> ids = writableIds(controller);
    if (ids.empty())
        return root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND);

    describeNumber(root, ATTR_NAME_BUFFER_ADDRESS, 0);
    describeNumber(root, ATTR_NAME_BUFFER_SIZE, 0);
    describeIds(root, ids);
}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController& controller)
{
    if (auto given = requireArguments({ATTR_NAME_BMIC_I2C_ID, ATTR_NAME_BUFFER_SIZE, ATTR_NAME_BUFFER_ADDRESS}); !given)
        return given;
    const auto id = getArgumentNumber<std::uint8_t>(ATTR_NAME_BMIC_I2C_ID);
    if (getArgumentNumber(ATTR_NAME_BUFFER_ADDRESS) == 0 ||
        getArgumentNumber<std::uint32_t>(ATTR_NAME_BUFFER_SIZE) == 0 ||
        (id == kPrellikOnlyId && !isPrellik(controller)))
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);

    Common::ByteView contents;
    Core::OperationReturn result = readImageBuffer(*this, kMaxBmicTransferBytes, contents);
    if (!result)
        return result;

    DebugLog::print(kFlashLog, "Flashing NVRAM with I2C ID of %u", id);
    writeNvram(controller, id, contents, result);
    if (!result) {
        DebugLog::write(kFlashLog, "Failed to flash NVRAM");
        return result;
    }
    return verifyNvram(controller, id, contents);
}

Core::FilterReturn ReadNVRAM::availability(Schema::ArrayController& controller) const
{
    if (auto usable = checkPassThrough(controller); !usable)
        return usable;
    if (controller.HasAttribute(ATTR_NAME_FIRMWARE_VERSION) &&
        stringToFloat(controller.GetValueFor(ATTR_NAME_FIRMWARE_VERSION)) < kFirstVersionThatReads)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    return Core::available().refuseIf(readableIds(controller).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND);
}

void ReadNVRAM::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const std::vector<int> ids = readableIds(controller);
    if (ids.empty())
        return root.SetAttribute(ATTR_NAME_UNAVAILABLE_REASON, ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND);

    root.addClass(ATTR_NAME_OUTPUT_FILE_NAME, {.range = Core::InstanceRange::Open}).addInstance("", Core::kDefault);
    describeIds(root, ids);
}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result = requireArguments({ATTR_NAME_BMIC_I2C_ID, ATTR_NAME_OUTPUT_FILE_NAME});
    if (!result)
        return result;

    const auto contents =
        readNvram(controller, getArgumentNumber<std::uint8_t>(ATTR_NAME_BMIC_I2C_ID), kNvramSize, result);
    return result ? saveToFile(getArgumentValue(ATTR_NAME_OUTPUT_FILE_NAME), contents) : result;
}

} // namespace Operations
