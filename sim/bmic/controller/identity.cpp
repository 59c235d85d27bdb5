// What a controller says of itself and of its place in the server.
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/subsystem.h"
#include "sim/bmic/answer.h"
#include "sim/bmic/drive/device_identity.h"
#include "sim/bmic/features.h"
#include "sim/bmic/hooks.h"
#include "sim/bmic/modes.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kCountIsInWideMember = 0xFF;
constexpr std::uint8_t kLargeTransformationMemory = 0x04; // bControllerFlags
constexpr std::uint8_t kExtendedDriveMaps = 0x40;         // bMoreControllerFlags
constexpr std::uint32_t kMixedModeSupported = 1U << 12;   // dwExtraControllerFlags
constexpr std::size_t kSsdCachingVersionByte = 7;         // pbFeaturesSupported
constexpr std::uint8_t kArrayModeOnly = 0x01;             // bConnModeSupport
constexpr std::uint8_t kEveryPortMode = 0x07;

struct Board {
    std::string serverSerial = "SERVER0001";
    std::string deferredUpdateVersion = "0102";
    std::uint16_t firmwareBuild = 0;
    std::uint8_t temperature = 45;
    unsigned identifyLength = 0; ///< Pads the identify data, if it is longer than they are.

    void describe(Keys& keys)
    {
        keys("serverSerial", serverSerial);
        keys("deferredUpdateVersion", deferredUpdateVersion);
        keys("firmwareBuild", firmwareBuild);
        keys("temperature", temperature);
        keys("identifyLength", identifyLength);
    }
};

const StoredState<Controller, Board> kStored;

void describeBoard(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const auto& board = controller.state<Board>();
    setText(identity.sRAMFirmwareRev, controller.firmware, ' ');
    setText(identity.sROMFirmwareRev, controller.firmware, ' ');
    setText(identity.sVendorID, "VX", ' ');
    setText(identity.sProductID, controller.model, ' ');
    setText(identity.sDDFFVersion, board.deferredUpdateVersion);
    identity.wFirmwareBuildNumber = board.firmwareBuild;
    identity.cMarketingRevision = 'A';
    identity.bPCISlot = controller.slot;
    identity.bPCIEGeneration = 3;
    identity.bPCIEWidth = 8;
    identity.wTotalAvailableMemorySize = 1024;
    identity.bProtocolChipCount = controller.ports.size();
    identity.dwFixedStructureLength = offsetof(IDENTIFY_CONTROLLER, reserved1);
    if (supports(controller, Feature::MerradoBase)) { // Only that firmware tells of its option ROM.
        setText(identity.sOptionRomFWRev, controller.firmware, ' ');
        identity.wOptionRomFWBuild = board.firmwareBuild;
    }
}

void describeAbilities(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const auto& limits = controller.state<Limits>();
    identity.wMaximumLogicalDevicesSupported = controller.maxLogicalDrives;
    identity.wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    identity.wMaximumPhysicalDrivesPerLogicalUnit = maxDrivesPerArray(controller);
    identity.wMaximumRAID01StripeSize = limits.maxStripBlocks;
    identity.wMaximumRAID45StripeSize = limits.maxStripBlocks;
    identity.wMaximumRAID6StripeSize = limits.maxStripBlocks;
    identity.dwMaximumSafeFullStripeSizeMB = limits.maxFullStripeMiB;
    identity.pbFeaturesSupported[kSsdCachingVersionByte] = limits.ssdCachingVersion;
    identity.bControllerFlags = kLargeTransformationMemory;
    identity.bMoreControllerFlags = hasManyPhysicalDrives(controller) ? kExtendedDriveMaps : 0;
    identity.dwExtraControllerFlags = controller.mixedMode ? kMixedModeSupported : 0;
    identity.bCurrentControllerMode = isInHbaMode(controller);
    announceFeatures(controller, identity);
}

void describeDevices(const Controller& controller, Answer<IDENTIFY_CONTROLLER>& answer)
{
    Numbers disks, externalDisks, others;
    for (const Device& device : controller.devices) {
        const bool disk = countsAsDisk(controller, device);
        (disk ? disks : others).push_back(device.number);
        if (disk && isExternal(device))
            externalDisks.push_back(device.number);
        answer->bExpanderCount += device.kind == DeviceKind::Expander;
    }
    answer.putDrives(disks, answer->pbBigDrivePresentMap, answer->wOffsetToExtendedDrivePresentMap);
    answer.putDrives(externalDisks, answer->pbBigExternalDriveMap, answer->wOffsetToExtendedExternalDriveMap);
    answer.putDrives(others, answer->pbBigNonDiskMap, answer->wOffsetToExtendedNonDiskMap);
    answer.putDrives(disks, {}, answer->wOffsetToZonedInDriveMap);

    answer->bEnclosureCount = controller.enclosures.size();
    answer->bConfiguredLogicalDrives = std::min<std::size_t>(controller.logicalDrives.size(), kCountIsInWideMember);
    answer->wExtendedLogicalUnitCount = controller.logicalDrives.size();
}

Outcome identifyController(BmicRequest& request)
{
    const Controller& controller = request.controller;
    Answer<IDENTIFY_CONTROLLER> answer(controller);
    describeBoard(controller, *answer);
    describeAbilities(controller, *answer);
    describeDevices(controller, answer);
    AmendIdentity::run(controller, *answer);
    return answer.deliver(request, controller.state<Board>().identifyLength);
}

void addPort(const Controller& controller, unsigned connection, SUBSYSTEM_PARAMETERS& subsystem)
{
    const Port& port = controller.ports[connection];
    const bool external = port.isExternal();
    const std::size_t entry = (external ? subsystem.bExternalPortCount : subsystem.bInternalPortCount)++;
    if (entry >= std::size(subsystem.internalPortInfo))
        return;

    setText((external ? subsystem.externalPortInfo : subsystem.internalPortInfo)[entry].sPhysicalPort, port.name);
    setText(
        (external ? subsystem.longConnectorNameExternal : subsystem.longConnectorNameInternal)[entry].bConnectorName,
        port.name);

    auto& details = (external ? subsystem.additionalExternalPortInfo : subsystem.additionalInternalPortInfo)[entry];
    SasAddress address = controller.sasAddress();
    address.back() = connection;
    putBytes(details.bSASAddress, 0, address);
    details.bConnectionNumber = connection;
    details.bConnectionMode = static_cast<std::uint8_t>(runningMode(controller, port));
    details.bConnModeSupport = controller.mixedMode ? kEveryPortMode : kArrayModeOnly;
}

Outcome senseSubsystem(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const auto& board = controller.state<Board>();
    Answer<SUBSYSTEM_PARAMETERS> answer(controller);
    answer->bControllerSlotNumber = controller.slot;
    setText(answer->sChassisSerialNumber, board.serverSerial, ' ');
    setText(answer->sControllerSerialNumber, controller.serial);
    setText(answer->sCacheSerialNumber, "C" + controller.serial);
    setText(answer->sProductID, controller.model, ' ');
    putBytes(answer->bPortName, 0, controller.sasAddress());
    answer->bControllerTemperature = board.temperature;
    for (unsigned connection = 0; connection < controller.ports.size(); ++connection)
        addPort(controller, connection, *answer);
    return answer.deliver(request);
}

const BmicCommands kCommands{
    {0x11, Direction::In, identifyController},
    {0x66, Direction::In, senseSubsystem},
};

} // namespace
} // namespace Sim
