#include "operations/diagnostics/scsi/subcomponent_versions.h"

#include "commands/vendor/enclosure_commands.h"
#include "operations/diagnostics/dump/structure.h"

namespace Operations::Diagnostics {
namespace {

constexpr const char* kStructure = "SUBCOMPONENT_VERSIONS";

/// By the component type of a version record.
constexpr std::array kComponentTypes = {
    "SEP",
    "BackplaneModule(BPM)",
    "FanControlModule(FCM)",
    "HealthMonitorModule(HMM)",
    "SevenSegmentLEDDisplay",
    "ISMIC(BladeEnclosureSwitchModule)",
    "PowerSupply",
};

/// In the order in which these enclosures list their element types.
constexpr std::array kElementTypes = {
    "DriveBay",
    "DriveBayConnector",
    "Enclosure",
    "PowerSupply",
    "FanModule1",
    "FanModule2",
    "PortAEnclosureLinkModule",
    "PortA1 SASExternalConnector",
    "PortA2 SASExternalConnector",
    "PortA SASExpander",
    "PortAAlphanumericDisplay",
    "PortATemperatureSensor",
    "PortBEnclosureLinkModule",
    "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector",
    "PortB SASExpander",
    "PortBAlphanumericDisplay",
    "PortBTemperatureSensor",
    "MidplaneLogic",
    "LEDControlPSOC",
    "MidplaneTemperatureSensor",
    "PowerConverterBox",
};

/// Type and size are the same whatever the text.
void addVersion(const Node& structure, const char* kind, const std::string& text)
{
    structure.addMember({.type = "BYTE", .name = kind, .size = std::uint8_t{1}, .value = text});
}

template <std::size_t Kinds>
void addVersions(const Node& structure, const std::array<const char*, Kinds>& kinds,
                 const std::array<std::string, Kinds>& versions)
{
    for (std::size_t kind = 0; kind < Kinds; ++kind) {
        if (!versions[kind].empty())
            addVersion(structure, kinds[kind], versions[kind]);
    }
}

} // namespace

void dumpSubcomponentVersions(SCSIDevice& sep, const Node& parent)
{
    ReadEnclosureSubcomponentVersions records;
    if (executeOrDumpStatus(records, sep, kStructure, parent))
        addVersions(parent.addStructure(kStructure), kComponentTypes, records.formatVersions());
}

void dumpSubcomponentVersions2(SCSIDevice& sep, const Node& parent)
{
    ReadEnclosureConfigurationDiagnosticPage configuration;
    if (!executeOrDumpStatus(configuration, sep, kStructure, parent))
        return;

    const Node structure = parent.addStructure(kStructure);
    addVersion(structure, "SEP", "(1) " + configuration.getProductRevision());

    ReadEnclosureSubcomponentVersions2 descriptors;
    if (executeOrDumpStatus(descriptors, sep, kStructure, parent))
        addVersions(structure, kElementTypes, descriptors.formatVersions(configuration.reply()));
}

} // namespace Operations::Diagnostics
