#include "os/discovery/adapters/csmi_adapters.h"

#include "common/byte_view.h"
#include "common/format.h"
#include "os/discovery/adapters/pci_location.h"
#include "os/transport/csmi.h"

namespace Core::SysMod {
namespace {

constexpr char kControlNode[] = "/dev/mpt2ctl";
constexpr unsigned kControllerNumbers = 256;

constexpr std::pair<Csmi::ControllerStatus, const char*> kStates[] = {
    {Csmi::ControllerStatus::Good, DeviceState::kOk},
    {Csmi::ControllerStatus::Failed, DeviceState::kFailed},
    {Csmi::ControllerStatus::Offline, DeviceState::kOffline},
    {Csmi::ControllerStatus::PowerOff, DeviceState::kPowerOff},
};

std::string versionText(const Csmi::Version& version, char beforeBuild)
{
    return Common::format("%u.%u%c%u.%u", version.majorNumber, version.minorNumber, beforeBuild, version.build,
                          version.release);
}

const char* readState(const NodeHandle& node)
{
    const auto answer = csmiGetControllerStatus(node);
    for (const auto& [status, state] : kStates) {
        if (answer && answer->status == status)
            return state;
    }
    return DeviceState::kUnknown;
}

void describe(DescriptorFields& adapter, const NodeHandle& node, const Csmi::ControllerConfigBuffer& config)
{
    if (config.slotNumber != Csmi::kUnknownSlot)
        adapter.slot = "S:" + std::to_string(config.slotNumber);
    adapter.serialNumber = Common::ByteView(Common::bytesOf(config.serialNumber)).text();
    adapter.firmwareVersion = versionText(config.firmware, '-');
    adapter.biosVersion = versionText(config.bios, '-');
    if (const auto driver = csmiGetDriverInfo(node))
        adapter.driverVersion = versionText(driver->version, '.');
    adapter.state = readState(node);
}

} // namespace

void addCsmiAdapters(CsmiCandidates candidates, StorageAdapters& adapters)
{
    for (unsigned number = 0; number < kControllerNumbers && !candidates.empty(); ++number) {
        const std::string nodePath = kControlNode + std::string(kCsmiControllerMarker) + std::to_string(number);
        const NodeHandle node(nodePath);
        const auto config = csmiGetControllerConfig(node);
        if (!config)
            continue;

        auto match = candidates.extract(makePciLocation(0, config->pciBus, config->pciDevice, config->pciFunction));
        if (!match)
            continue;
        match.mapped().nodePath = nodePath;
        describe(match.mapped(), node, *config);
        adapters.csmiHbas.push_back(joinDescriptor(match.mapped()));
    }

    for (auto& [location, adapter] : candidates) {
        adapter.deviceKind = DeviceKind::kDumbHba;
        adapters.otherHbas.push_back(joinDescriptor(adapter));
    }
}

} // namespace Core::SysMod
