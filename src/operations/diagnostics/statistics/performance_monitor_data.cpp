#include "operations/diagnostics/statistics/performance_monitor_data.h"

#include "commands/bmic/performance_sample_command.h"
#include "common/byte_view.h"
#include "core/attribute_composite.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/diagnostics/dump/association.h"
#include "operations/diagnostics/statistics/performance_monitor_state.h"

#include <set>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// The request
constexpr std::uint32_t kAlwaysRequested = 0x0C00; // Includes SamplePMSDataTrait::kUseSectionOffsets.
constexpr std::uint32_t kResetCounters = 0x0100;
constexpr std::uint32_t kRawCounters = 0x0200;

struct Counter {
    std::uint32_t offset;
    const char* name;
    std::uint32_t firstVersion = 0; ///< Of the sample's structure.
};

// Offsets 92 and 96 are counters only from version 110 on; before, they belong to the first logical drive's record.
constexpr Counter kControllerCounters[] = {
    {0, ATTR_NAME_SAMPLE_INTERVAL},
    {4, ATTR_NAME_STRUCTURE_VERSION},
    {8, ATTR_NAME_VOLUME_MASK},
    {12, ATTR_NAME_PERCENT_BUSY},
    {16, ATTR_NAME_COMMAND_LIST_COUNT},
    {20, ATTR_NAME_COMMAND_LIST_LATENCY},
    {24, ATTR_NAME_PERCENT_ACTIVE},
    {28, ATTR_NAME_LOGICAL_REQUEST_COUNT},
    {32, ATTR_NAME_MAX_OUTSTANDING_CMD_LISTS},
    {36, ATTR_NAME_AVG_FREE_PHYSICAL_REQUESTS},
    {40, ATTR_NAME_AVG_FREE_LOGICAL_REQUESTS},
    {44, ATTR_NAME_AVG_FREE_TOTAL_XBUF_SECTORS},
    {48, ATTR_NAME_AVG_FREE_LARGEST_XBUF_SECTORS},
    {52, ATTR_NAME_AVG_FREE_PROCESSOR_RAM},
    {56, ATTR_NAME_AVG_LOCKED_STRIPES},
    {60, ATTR_NAME_AVG_LOCKED_STRIPES_WAITING},
    {64, ATTR_NAME_MAX_DMA_XFER_QUEUE_DEPTH},
    {68, ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA},
    {92, ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE, 110},
    {96, ATTR_NAME_AVG_DIRTY_CACHE_LINES, 110},
};

constexpr Counter kLogicalDriveCounters[] = {
    {0, ATTR_NAME_LOGICAL_WRITES},       {4, ATTR_NAME_LOGICAL_READS},
    {8, ATTR_NAME_AVG_QUEUE_DEPTH},      {12, ATTR_NAME_CACHE_HITS},
    {16, ATTR_NAME_CACHE_MISSES},        {20, ATTR_NAME_READ_AHEAD_SECTOR_COUNT},
    {24, ATTR_NAME_SECTORS_READ},        {28, ATTR_NAME_SECTORS_WRITTEN},
    {32, ATTR_NAME_UNALIGNED_READS},     {36, ATTR_NAME_UNALIGNED_WRITES},
    {40, ATTR_NAME_NON_SEQ_READS},       {44, ATTR_NAME_NON_SEQ_WRITES},
    {48, ATTR_NAME_AVG_READ_LATENCY},    {52, ATTR_NAME_AVG_WRITE_LATENCY},
    {56, ATTR_NAME_MAX_REQUEST_LATENCY}, {60, ATTR_NAME_MAX_WRITE_REQUEST_LATENCY},
    {64, ATTR_NAME_POSTED_WRITES},       {68, ATTR_NAME_FLUSH_WRITE_REQUESTS},
    {72, ATTR_NAME_SECTORS_FLUSHED},     {76, ATTR_NAME_VOLUME_FLAGS},
    {80, ATTR_NAME_FLUSH_READ_REQUESTS}, {84, ATTR_NAME_COALESCED_REQUESTS},
};

/// An array of counters in a logical drive's record, one for each size of request or zone of blocks.
struct CounterArray {
    std::uint32_t offset;
    std::span<const char* const> names;
};

constexpr const char* kReadsBySize[] = {
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_1_2,       ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_3_4,
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_5_8,       ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_9_16,
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_17_32,     ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_33_64,
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_65_128,    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_129_256,
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_257_512,   ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_513_1024,
    ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_1025_2048, ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_2048_,
};
constexpr const char* kWritesBySize[] = {
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_1_2,       ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_3_4,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_5_8,       ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_9_16,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_17_32,     ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_33_64,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_65_128,    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_129_256,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_257_512,   ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_513_1024,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_1025_2048, ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_2048_,
};
constexpr const char* kReadsByZone[] = {
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_0,  ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_1,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_2,  ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_3,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_4,  ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_5,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_6,  ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_7,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_8,  ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_9,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_10, ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_11,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_12, ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_13,
    ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_14, ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_15,
};
constexpr const char* kWritesByZone[] = {
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_0,  ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_1,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_2,  ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_3,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_4,  ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_5,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_6,  ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_7,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_8,  ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_9,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_10, ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_11,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_12, ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_13,
    ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_14, ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_15,
};

constexpr CounterArray kLogicalDriveArrays[] = {
    {96, kReadsBySize},
    {144, kWritesBySize},
    {192, kReadsByZone},
    {256, kWritesByZone},
};

constexpr Counter kPhysicalDriveCounters[] = {
    {0, ATTR_NAME_READ_REQUESTS},        {4, ATTR_NAME_WRITE_REQUESTS},
    {8, ATTR_NAME_MAX_QUEUE_DEPTH},      {12, ATTR_NAME_AVG_REQUEST_LATENCY},
    {16, ATTR_NAME_MAX_REQUEST_LATENCY}, {20, ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS},
    {24, ATTR_NAME_PHYSICAL_FLAGS},
};

void addCounter(Core::AttributeMap& node, Common::ByteView record, std::uint32_t offset, const char* name)
{
    node[name] = std::to_string(record.le32(offset));
}

/// The numbers, as the tree writes them, of the drives of one type below the controller.
std::set<std::string> numbersInTree(Core::Device& controller, std::string_view type, std::string_view numberName)
{
    std::set<std::string> numbers;
    for (const Core::DevicePtr& drive : Core::findDescendants(controller, type))
        numbers.insert(drive->GetValueFor(numberName));
    return numbers;
}

Core::AttributeMap controllerNode(Schema::ArrayController& controller, Common::ByteView sample)
{
    const std::uint32_t version = sample.le32(4);
    Core::AttributeMap node{{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER},
                            {ATTR_NAME_ASSOCIATION, associationByUniqueId(controller)}};
    for (const Counter& counter : kControllerCounters) {
        if (version >= counter.firstVersion)
            addCounter(node, sample, counter.offset, counter.name);
    }
    return node;
}

/// A record counts only if what its version fills lies wholly inside the sample.
template <typename Record>
void addLogicalDriveNode(Core::AttributeComposite& parent, const Record& record, std::uint32_t validBytes,
                         std::uint16_t number)
{
    const Common::ByteView bytes(&record, sizeof record);
    Core::AttributeMap node{{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE},
                            {ATTR_NAME_ASSOCIATION, associationByLogicalDriveNumber(number)}};
    for (const Counter& counter : kLogicalDriveCounters) {
        if (counter.offset < validBytes)
            addCounter(node, bytes, counter.offset, counter.name);
    }
    for (const CounterArray& array : kLogicalDriveArrays) {
        if (array.offset >= validBytes)
            continue;
        for (std::size_t element = 0; element < array.names.size(); ++element)
            addCounter(node, bytes, array.offset + 4 * element, array.names[element]);
    }
    parent.AddComposite(ATTR_NAME_PMS_VOLUME_DATA, std::move(node));
}

template <typename Record>
void addPhysicalDriveNode(Core::AttributeComposite& parent, const Record& record, std::uint32_t validBytes,
                          std::uint16_t number)
{
    const Common::ByteView bytes(&record, sizeof record);
    Core::AttributeMap node{{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE},
                            {ATTR_NAME_ASSOCIATION, associationByDeviceNumber(number)}};
    for (const Counter& counter : kPhysicalDriveCounters) {
        if (counter.offset < validBytes)
            addCounter(node, bytes, counter.offset, counter.name);
    }
    parent.AddComposite(ATTR_NAME_PMS_PHYSICAL_DATA, std::move(node));
}

void decode(Schema::ArrayController& controller, const SamplePMSData& sample, Core::OperationReturn& result)
{
    const std::span<const std::uint8_t> bytes = sample.buffer().bytes();
    const auto root = std::make_shared<Core::AttributeComposite>(ATTR_NAME_PMS_DATA, controllerNode(controller, bytes));
    result.AddAttribute(ATTR_NAME_PMS_DATA, Core::AttributeValue(root));

    const PmsSampleLayout& layout = sample.layout();
    const auto logicalDrives = numbersInTree(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_DRIVE_NUMBER);
    for (std::uint16_t number = 0; number < controller.getMaxLogicalDrives(); ++number) {
        if (!logicalDrives.contains(std::to_string(number)))
            continue;
        if (const auto record = layout.volume(bytes, number))
            addLogicalDriveNode(*root, *record, layout.volumes.validBytes, number);
    }

    // A 4Kn drive is of a type of its own, and has no node.
    const auto physicalDrives = numbersInTree(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_NAME_DEVICE_NUMBER);
    for (std::uint16_t number = 0; number < controller.getMaxPhysicalDrives(); ++number) {
        if (!physicalDrives.contains(std::to_string(number)))
            continue;
        if (const auto record = layout.physicalDrive(bytes, number))
            addPhysicalDriveNode(*root, *record, layout.physicalDrives.validBytes, number);
    }
}

} // namespace

Core::FilterReturn ReadPMSData::availability(Schema::ArrayController& controller) const
{
    return checkMonitoredController(controller);
}

void ReadPMSData::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    root.addChoices(ATTR_NAME_RESET_PMS_COUNTERS,
                    {ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, ATTR_VALUE_RESET_PMS_COUNTERS_FALSE},
                    ATTR_VALUE_RESET_PMS_COUNTERS_FALSE);
    root.addChoices(ATTR_NAME_PMS_DATA_TYPE, {ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, ATTR_VALUE_PMS_DATA_TYPE_RAW},
                    ATTR_VALUE_PMS_DATA_TYPE_AVERAGES);
}

Core::OperationReturn ReadPMSData::readRequestFlags(std::uint32_t& flags) const
{
    if (auto given = requireArguments({ATTR_NAME_RESET_PMS_COUNTERS, ATTR_NAME_PMS_DATA_TYPE}); !given)
        return given;

    flags = kAlwaysRequested;
    if (isArgument(ATTR_NAME_RESET_PMS_COUNTERS, ATTR_VALUE_RESET_PMS_COUNTERS_TRUE))
        flags |= kResetCounters;
    else if (!isArgument(ATTR_NAME_RESET_PMS_COUNTERS, ATTR_VALUE_RESET_PMS_COUNTERS_FALSE))
        return Core::invalidArgument(ATTR_NAME_RESET_PMS_COUNTERS);

    if (isArgument(ATTR_NAME_PMS_DATA_TYPE, ATTR_VALUE_PMS_DATA_TYPE_RAW))
        flags |= kRawCounters;
    else if (!isArgument(ATTR_NAME_PMS_DATA_TYPE, ATTR_VALUE_PMS_DATA_TYPE_AVERAGES))
        return Core::invalidArgument(ATTR_NAME_PMS_DATA_TYPE);
    return Core::success();
}

Core::OperationReturn ReadPMSData::visit(Schema::ArrayController& controller)
{
    std::uint32_t flags = 0;
    Core::OperationReturn result = readRequestFlags(flags);
    if (!result)
        return result;

    SamplePMSData sample(flags);
    sample.setNoCacheUpdate(true);
    if (executeAndReport(sample, controller, result))
        decode(controller, sample, result);
    return result;
}

} // namespace Operations
