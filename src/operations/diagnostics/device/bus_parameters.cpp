#include "operations/diagnostics/device/bus_parameters.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/counted_arrays.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;

constexpr std::uint8_t kExternalConnector = 0;
constexpr std::uint8_t kInternalConnector = 1;

constexpr BitRow kConnectors[] = {
    {kExternalConnector, ATTR_VALUE_CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED},
    {kInternalConnector, ATTR_VALUE_CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED},
};

/// A bus must not be cabled on both sides at once.
constexpr BitRow kConflictingConnectors[] = {
    {kExternalConnector, ATTR_VALUE_CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED, Critical},
    {kInternalConnector, ATTR_VALUE_CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED, Critical},
};

constexpr BitRow kCommonFlags[] = {
    {2, ATTR_VALUE_CONNECTION_FLAG_DOWNGRADED_FROM_WIDE_TO_NARROW, Warning},
    {3, ATTR_VALUE_CONNECTION_FLAG_VARNEK_STORAGE_DETECTED},
    {4, ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_BACKPLANE_ATTACHED_TO_BUS, Warning},
    {5, ATTR_VALUE_CONNECTION_FLAG_ENCLOSURE_INTERRUPT_TEST_FAILED, Warning},
    {6, ATTR_VALUE_CONNECTION_FLAG_PROTOCOL_CHIP_NOT_PRESENT, Warning},
    {7, ATTR_VALUE_CONNECTION_FLAG_BACKPLANE_SELECTION_ERROR, Warning},
};

constexpr BitRow kSasFlags[] = {
    {8, ATTR_VALUE_CONNECTION_FLAG_PSOC_OUT_OF_REVISION, Critical},
    {9, ATTR_VALUE_CONNECTION_FLAG_PSOC_ERROR, Critical},
    {10, ATTR_VALUE_CONNECTION_FLAG_PHY_ERRORS_DETECTED, Warning},
    {11, ATTR_VALUE_CONNECTION_FLAG_SGPIO_ERROR, Critical},
    {12, ATTR_VALUE_CONNECTION_FLAG_SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT, Critical},
    {13, ATTR_VALUE_CONNECTION_FLAG_REDUNDANT_IO_MODULES_NOT_CABLED_FOR_GOOD_FAULT_TOLERANCE, Warning},
    {14, ATTR_VALUE_CONNECTION_FLAG_IO_MODULES_HAVE_MULTIPLE_PATHS_TO_CONTROLLER, Warning},
    {15, ATTR_VALUE_CONNECTION_FLAG_BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE, Critical},
};

constexpr BitRow kParallelScsiFlags[] = {
    {12, ATTR_VALUE_CONNECTION_FLAG_TERMINATION_POWER_ERROR, Critical},
    {15, ATTR_VALUE_CONNECTION_FLAG_CONNECTION_ERROR, Critical},
};

constexpr BitRow kMoreConnectionFlags[] = {
    {0, ATTR_VALUE_CONNECTION_FLAG_RUNNING_IN_LVD_MODE},
    {1, ATTR_VALUE_CONNECTION_FLAG_DAUGHTERCARD_ATTACHED},
    {2, ATTR_VALUE_CONNECTION_FLAG_USING_BAY_NUMBERING, None, ATTR_VALUE_CONNECTION_FLAG_USING_ID_NUMBERING},
    {3, ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_FLASH_ROM, Critical},
    {4, ATTR_VALUE_CONNECTION_FLAG_U160_DISABLED, Critical},
    {5, ATTR_VALUE_CONNECTION_FLAG_BLINK_NOT_SUPPORTED, Informational},
    {6, ATTR_VALUE_CONNECTION_FLAG_INCORRECT_CABLING, Critical},
    {7, ATTR_VALUE_CONNECTION_FLAG_BOX_SUPPORTS_IO_MODULE_REDUNDANCY},
};

Annotation sepType(std::uint64_t code)
{
    return {ATTR_NAME_SEP_TYPE, Schema::SEP::ToSEPTypeValue(code)};
}

constexpr CountedArray kDeviceLists[] = {
    {"wSEPDeviceNumbers", "bSEPCount", Entry::Word, tieToDevice},
    {"wExpanderDeviceNumbers", "bExpanderCount", Entry::Word, tieToDevice},
    {"bSEPDeviceTypes", "bSEPCount", Entry::Byte, sepType},
};

constexpr ValueRow kFailureMaps[] = {
    {"bIOModuleFailureMap", kNoMetaValue, criticalUnlessZero},
    {"bRedundantPathFailureMap", kNoMetaValue, criticalUnlessZero},
};

constexpr DriveArray kExtendedMaps[] = {
    {"bExtendedInstalledDriveMap", "wOffsetToExtendedInstalledDriveMap", DriveKind::Physical, Entry::Bit,
     Select::NonZero},
    {"bExtendedBusMap", "wOffsetToExtendedBusMap", DriveKind::Physical, Entry::Bit, Select::NonZero},
};

/// The module area opens with a count for each kind of module. Then comes a status byte for each module, kind by kind.
constexpr std::uint8_t kModuleCountsSize = 16;

struct ModuleKind {
    const char* member;
    const char* countName;
    const char* statusName;
    std::array<const char*, 4> statuses; ///< By the two low bits of a status byte.
};

constexpr ModuleKind kModuleKinds[] = {
    {"pbFanModuleStatus",
     ATTR_NAME_FAN_MODULE_COUNT,
     ATTR_NAME_FAN_MODULE_STATUS,
     {ATTR_VALUE_FAN_MODULE_STATUS_OK, ATTR_VALUE_FAN_MODULE_STATUS_DEGRADED, ATTR_VALUE_FAN_MODULE_STATUS_FAILED,
      ATTR_VALUE_FAN_MODULE_STATUS_MISSING}},
    {"pbPowerSupplyModuleStatus",
     ATTR_NAME_POWER_SUPPLY_MODULE_COUNT,
     ATTR_NAME_POWER_SUPPLY_MODULE_STATUS,
     {ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_OK, ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED,
      ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_FAILED, ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_MISSING}},
};

/// A controller that does not answer counts as one without SAS.
bool supportsSas(BMICDevice& device)
{
    constexpr std::uint8_t kSasSupported = 0x20;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    return identify.execute(device) && (identify.payload().bMoreControllerFlags & kSasSupported) != 0;
}

void decodeConnectionFlags(const StructureView& bus, bool isSas)
{
    constexpr const char* kMember = "wConnectionFlags";
    const auto decode = [&](std::span<const BitRow> rows) {
        decodeBits(bus, {kMember, ATTR_NAME_CONNECTION_FLAG, rows});
    };
    const bool usesBoth = bus.isSet(kMember, kExternalConnector) && bus.isSet(kMember, kInternalConnector);
    decode(usesBoth ? kConflictingConnectors : kConnectors);
    decode(kCommonFlags);
    if (isSas)
        decode(kSasFlags);
    else
        decode(kParallelScsiFlags);
}

/// The map has room for twice as many bays as are decoded.
void decodeZonedInBays(const StructureView& bus)
{
    constexpr const char* kMember = "pbZonedInEnclosureBayMap";
    constexpr std::uint16_t kBays = 128;
    const Common::ByteView map = bus.bytesOf(kMember);
    const Node member = bus.nodeOf(kMember);
    for (std::uint16_t bay = 0; bay < kBays; ++bay) {
        member.addBit(bay, {ATTR_NAME_ZONED_IN_ENCLOSURE_BAY, map.bit(bay / 8, bay % 8)
                                                                  ? ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE
                                                                  : ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_FALSE});
    }
}

bool holdsModuleArea(const StructureView& bus, std::uint16_t start)
{
    std::size_t size = kModuleCountsSize;
    for (std::size_t kind = 0; kind < std::size(kModuleKinds); ++kind)
        size += bus.payload()[start + kind];
    return start != 0 && start < bus.valueOf("dwTotalStructureLength") && bus.payload().has(start, size);
}

Node addModuleMember(const StructureView& bus, const char* name, Core::AttributeValue offset, Common::ByteView bytes)
{
    return bus.node().addMember({.type = "BYTE []",
                                 .name = name,
                                 .size = static_cast<std::uint8_t>(bytes.size()),
                                 .offset = std::move(offset),
                                 .value = formatHexBytes(bytes)});
}

void addModuleStatuses(const StructureView& bus, const ModuleKind& kind, std::uint32_t offset, std::uint8_t count)
{
    const Common::ByteView statuses = bus.payload().sub(offset, count);
    const Node member = addModuleMember(bus, kind.member, offset, statuses);
    for (std::uint16_t index = 0; index < count; ++index)
        member.addIndex(index, {kind.statusName, kind.statuses[statuses[index] % kind.statuses.size()]});
}

void dumpModuleArea(const StructureView& bus)
{
    const auto start = static_cast<std::uint16_t>(bus.valueOf("wOffsetToElementTypeModules"));
    if (!holdsModuleArea(bus, start))
        return;
    const Common::ByteView counts = bus.payload().sub(start, kModuleCountsSize);
    const Node countsMember = addModuleMember(bus, "pbModuleCount", start, counts);
    std::uint32_t offset = start + kModuleCountsSize;
    for (std::size_t kind = 0; kind < std::size(kModuleKinds); ++kind) {
        countsMember.addIndex(static_cast<std::uint8_t>(kind), {kModuleKinds[kind].countName, counts[kind]});
        addModuleStatuses(bus, kModuleKinds[kind], offset, counts[kind]);
        offset += counts[kind];
    }
}

} // namespace

void dumpBusParameters(BMICDevice& device, const Node& parent, std::uint8_t box, std::uint8_t port)
{
    const bool isSas = supportsSas(device);
    const auto bus = dumpCommand(SenseControllerCommand<SenseBusParametersTrait>(box << 8 | port), device,
                                 "SENSE_BUS_PARAMETERS", parent);
    if (!bus)
        return;
    decodeConnectionFlags(*bus, isSas);
    decodeBits(*bus, {"bMoreConnectionFlags", ATTR_NAME_CONNECTION_FLAG, kMoreConnectionFlags});
    decodeCountedArrays(*bus, kDeviceLists);
    decodeValues(*bus, kFailureMaps);
    decodeZonedInBays(*bus);
    dumpModuleArea(*bus);
    dumpDriveArrays(*bus, kExtendedMaps, {device});
}

} // namespace Operations::Diagnostics
