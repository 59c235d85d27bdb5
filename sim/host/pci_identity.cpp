#include "sim/host/pci_identity.h"

#include "common/format.h"
#include "os/catalogue/controller_catalogue.h"

#include <cstdlib>

namespace Sim {
namespace {

using Core::SysMod::makerPciId;

constexpr std::uint32_t kRaidClass = 0x010400;

struct AdapterModel {
    std::string_view driver;
    std::uint16_t deviceId;
    std::uint32_t classCode;
    const char* name;
};

/// The first row also stands for every driver that has none.
constexpr AdapterModel kAdapterModels[] = {
    {"", 0xA000, 0x010000, "SCSI Host Bus Adapter"},
    {"mpt2sas", 0xA001, 0x010700, "SAS Host Bus Adapter"},
    {"nvme", 0xA002, 0x010802, "NVMe Controller"},
    {"ahci", 0xA003, 0x010601, "SATA Controller"},
};

std::uint32_t chosenId(const std::string& digits, std::uint16_t otherwise)
{
    return digits.empty() ? makerPciId(otherwise)
                          : static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
}

} // namespace

std::optional<PciIdentity> pciIdentityOf(const Controller& controller)
{
    const auto* model = Core::SysMod::findControllerModel("ATTR_VALUE_CONTROLLER_NAME_" + controller.model);
    if (!model)
        return std::nullopt;
    return PciIdentity{chosenId(controller.pciId, model->deviceId),
                       chosenId(controller.pciSubsystemId, model->subsystemDeviceId), kRaidClass};
}

PciIdentity pciIdentityOf(const Adapter& adapter)
{
    const AdapterModel* model = kAdapterModels;
    for (const AdapterModel& row : kAdapterModels) {
        if (row.driver == adapter.driver)
            model = &row;
    }
    return {chosenId(adapter.pciId, model->deviceId), chosenId(adapter.pciSubsystemId, model->deviceId),
            model->classCode};
}

std::string pciNameDatabase()
{
    std::string text =
        Common::format("# Simulated PCI devices\n%04x  Simulated Storage\n", Core::SysMod::kMakerVendorId);
    for (const AdapterModel& model : kAdapterModels)
        text += Common::format("\t%04x  %s\n", model.deviceId, model.name);
    return text;
}

} // namespace Sim
