// The product, the revisions and the bus of a controller.
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityBit kDiagnosticMode = controllerFlag(1);
constexpr std::uint8_t kLastAsciiCode = 127;

constexpr Core::Choice kPcieGenerations[] = {
    {1, ATTR_VALUE_PCIE_GEN_GEN1},
    {2, ATTR_VALUE_PCIE_GEN_GEN2},
    {3, ATTR_VALUE_PCIE_GEN_GEN3},
};

void publishPcieLink(Controller& controller, const Identity& identity)
{
    const bool reportsLink = controller.HasAnyAttributeValue(
        ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK});
    const std::string_view generation = Core::valueFor(kPcieGenerations, identity.bPCIEGeneration);
    if (!reportsLink || generation.empty())
        return;

    controller.SetAttribute(ATTR_NAME_PCIE_GEN, generation);
    if (identity.bPCIEWidth != 0)
        controller.SetAttribute(ATTR_NAME_PCIE_WIDTH, identity.bPCIEWidth);
}

std::string hardwareRevision(char letter)
{
    return letter >= 'A' && letter <= 'Z' ? std::string(1, letter) : ATTR_VALUE_HARDWARE_REVISION_UNKNOWN;
}

/// Older firmware begins its extended drive maps where newer firmware has the stamp.
std::string compileStamp(const Identity& identity)
{
    const bool hasStamp = identity.wOffsetToExtendedDrivePresentMap > offsetof(Identity, sFirmwareCompileTimeStamp) &&
                          static_cast<std::uint8_t>(identity.sFirmwareCompileTimeStamp[0]) <= kLastAsciiCode;
    return hasStamp ? fieldText(identity.sFirmwareCompileTimeStamp) : "";
}

/// Which drives the controller can flash at its next start.
const char* deferredFlashVersion(std::string_view version)
{
    if (version == "0101" || version == "0201")
        return ATTR_VALUE_DDFF_VERSION_SAS_ONLY;
    if (version == "0102" || version == "0202")
        return ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA;
    return "";
}

void publishRevisions(Controller& controller, const Identity& identity)
{
    if (identity.wFirmwareBuildNumber != 0)
        controller.SetAttribute(ATTR_NAME_FIRMWARE_BUILD, identity.wFirmwareBuildNumber);
    controller.SetAttribute(ATTR_NAME_HARDWARE_REVISION, hardwareRevision(identity.cMarketingRevision));
    controller.AddAttribute(ATTR_NAME_INACTIVE_FIRMWARE_REVISION, fieldText(identity.sROMInactiveRev));
    controller.AddAttribute(ATTR_NAME_FIRMWARE_COMPILE_STAMP, compileStamp(identity));
    controller.SetAttribute(ATTR_NAME_CPLD_REVISION, identity.bCPLDRevision);
    controller.SetAttribute(ATTR_NAME_CPU_REVISION, identity.bCPURev);
    controller.AddAttribute(ATTR_NAME_DDFF_VERSION, deferredFlashVersion(fieldText(identity.sDDFFVersion)));
}

} // namespace

void readBoardIdentity(Controller& controller, const Identity& identity)
{
    if (identity.dwTotalStructureLength > offsetof(Identity, sProductID)) {
        controller.AddAttribute(ATTR_NAME_CONTROLLER_VENDOR_ID, fieldText(identity.sVendorID));
        controller.AddAttribute(ATTR_NAME_CONTROLLER_PRODUCT_ID, fieldText(identity.sProductID));
    }
    publishRevisions(controller, identity);
    publishPcieLink(controller, identity);
    controller.SetFlag(ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, kDiagnosticMode.holdsFor(identity));

    // The other controllers count their ports in the subsystem information.
    if (!controller.IsMoreControllerFlagsBit5Set())
        controller.SetAttribute(ATTR_NAME_PORTS, identity.bProtocolChipCount);
}

} // namespace Operations::ControllerInfo
