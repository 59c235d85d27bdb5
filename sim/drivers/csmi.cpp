#include "sim/drivers/csmi.h"

#include "sim/devices/sas_topology.h"
#include "sim/drivers/ioctl_call.h"
#include "sim/drivers/sas_pass_through.h"
#include "sim/model/stored_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace Sim {
namespace {

namespace Csmi = Core::SysMod::Csmi;

const StoredState<Device, CsmiActivity> kStoredActivity;

constexpr std::uint32_t kReturnFailed = 1;
constexpr std::size_t kFewestPhys = 8;
constexpr Csmi::Version kDriverVersion{1, 0, 0, 0};

Csmi::Version versionOf(const std::string& text)
{
    Csmi::Version version{};
    std::sscanf(text.c_str(), "%hu.%hu-%hu.%hu", &version.majorNumber, &version.minorNumber, &version.build,
                &version.release);
    return version;
}

std::uint8_t opcodeOf(const IoctlCall& call)
{
    return static_cast<std::uint8_t>(call.request);
}

/// Serves a request that only reads what the driver knows, with the body of its record, which `describe` fills, as the
/// answer on the bus.
template <typename Buffer, typename Describe>
Outcome answerFromDriver(const IoctlCall& call, Adapter& adapter, Describe describe)
{
    Buffer& buffer = call.record<Buffer>();
    const ByteSpan body = Common::writableBytesOf(buffer).subspan(sizeof buffer.header);
    return call.bus.driverAnswer({&adapter}, Protocol::Csmi, opcodeOf(call), body, [&] { describe(buffer); });
}

Outcome getDriverInfo(const IoctlCall& call, Adapter& adapter)
{
    return answerFromDriver<Csmi::DriverInfoBuffer>(
        call, adapter, [](Csmi::DriverInfoBuffer& buffer) { buffer.version = kDriverVersion; });
}

Outcome getControllerConfig(const IoctlCall& call, Adapter& adapter)
{
    return answerFromDriver<Csmi::ControllerConfigBuffer>(call, adapter, [&](Csmi::ControllerConfigBuffer& buffer) {
        buffer = {.header = buffer.header,
                  .slotNumber = static_cast<std::uint16_t>(adapter.slot),
                  .firmware = versionOf(adapter.firmware),
                  .bios = versionOf(adapter.firmware),
                  .pciBus = adapter.pciBus};
        adapter.serial.copy(buffer.serialNumber.data(), buffer.serialNumber.size());
    });
}

Outcome getControllerStatus(const IoctlCall& call, Adapter& adapter)
{
    return answerFromDriver<Csmi::ControllerStatusBuffer>(
        call, adapter, [](Csmi::ControllerStatusBuffer& buffer) { buffer.status = Csmi::ControllerStatus::Good; });
}

void describePhys(Csmi::PhyInfoBuffer& buffer, const Adapter& adapter)
{
    const std::vector<const Device*> attached = attachedDevices(adapter, nullptr);
    buffer.phyCount = static_cast<std::uint8_t>(std::clamp(attached.size(), kFewestPhys, buffer.phys.size()));
    for (std::uint8_t number = 0; number < buffer.phyCount; ++number) {
        Csmi::PhyEntity& phy = buffer.phys[number] = {.phyIdentifier = number, .portIdentifier = number};
        if (number < attached.size()) {
            phy.attachedDeviceType = attachedTypeOf(*attached[number]);
            phy.attachedTargetProtocols = targetProtocolsOf(*attached[number]);
            phy.attachedSasAddress = attached[number]->sasAddress;
        }
    }
}

Outcome getPhyInfo(const IoctlCall& call, Adapter& adapter)
{
    return answerFromDriver<Csmi::PhyInfoBuffer>(call, adapter,
                                                 [&](Csmi::PhyInfoBuffer& buffer) { describePhys(buffer, adapter); });
}

Outcome sendSmp(const IoctlCall& call, Adapter& adapter)
{
    return passThroughSmp(call.bus, adapter, call.record<Csmi::SmpBuffer>().body);
}

/// An array controller takes what is sent to address 0 as meant for itself.
std::optional<Unit> findSspTarget(Machine& machine, Adapter& adapter, const SasAddress& address)
{
    Unit unit{.adapter = &adapter, .device = adapter.findDevice(address)};
    for (Controller& controller : machine.controllers) {
        if (&controller == &adapter)
            unit.controller = &controller;
    }
    if (unit.device || (unit.controller && isAllZero(address)))
        return unit;
    return std::nullopt;
}

Outcome sendSsp(const IoctlCall& call, Adapter& adapter)
{
    auto& buffer = call.record<Csmi::SspBuffer>();
    if (buffer.header.length < sizeof buffer + buffer.body.dataLength)
        return undelivered(EINVAL);

    const ByteSpan data(static_cast<std::uint8_t*>(call.argument) + sizeof buffer, buffer.body.dataLength);
    const std::optional<Unit> unit = findSspTarget(call.machine, adapter, buffer.body.destination);
    const Outcome outcome = passThroughSsp(call.bus, adapter, unit, buffer.body, data);

    // A SCSI status is the device's business: the request itself has done its job.
    const bool reachedDevice = unit && outcome.error == 0 && outcome.hostStatus == 0;
    Outcome request = reachedDevice ? good() : outcome;
    request.returnCode = outcome.returnCode;
    return request;
}

Outcome switchBackgroundActivity(const IoctlCall& call, Adapter& adapter)
{
    Device* device = adapter.findDevice(call.record<Csmi::BackgroundActivityBuffer>().target);
    const Unit unit{.adapter = &adapter, .device = device};
    return call.bus.driverCommand(unit, Protocol::Csmi, opcodeOf(call), Effect::Writes, {}, [&] {
        if (!device)
            return rejected("nothing has this address", kNoSuchUnit);
        device->state<CsmiActivity>().paused = call.request == Csmi::kPauseBackgroundActivity;
        return good();
    });
}

struct CsmiRequest {
    std::uint32_t number;
    std::size_t size;
    Outcome (*serve)(const IoctlCall& call, Adapter& adapter);
};

constexpr CsmiRequest kRequests[] = {
    {Csmi::kGetDriverInfo, sizeof(Csmi::DriverInfoBuffer), getDriverInfo},
    {Csmi::kGetControllerConfig, sizeof(Csmi::ControllerConfigBuffer), getControllerConfig},
    {Csmi::kGetControllerStatus, sizeof(Csmi::ControllerStatusBuffer), getControllerStatus},
    {Csmi::kGetPhyInfo, sizeof(Csmi::PhyInfoBuffer), getPhyInfo},
    {Csmi::kSmpPassthrough, sizeof(Csmi::SmpBuffer), sendSmp},
    {Csmi::kSspPassthrough, sizeof(Csmi::SspBuffer), sendSsp},
    {Csmi::kPauseBackgroundActivity, sizeof(Csmi::BackgroundActivityBuffer), switchBackgroundActivity},
    {Csmi::kResumeBackgroundActivity, sizeof(Csmi::BackgroundActivityBuffer), switchBackgroundActivity},
};

const CsmiRequest* findRequest(std::uint32_t number)
{
    const auto found = std::find_if(std::begin(kRequests), std::end(kRequests),
                                    [&](const CsmiRequest& request) { return request.number == number; });
    return found == std::end(kRequests) ? nullptr : found;
}

} // namespace

IoctlResult csmiIoctl(const IoctlCall& call, Adapter& adapter)
{
    const CsmiRequest* request = findRequest(call.request);
    if (!request)
        return IoctlResult::failure(ENOTTY);
    auto& header = call.record<Csmi::Header>();
    if (header.length < request->size)
        return IoctlResult::failure(EINVAL);

    call.bus.allowSeconds(header.timeout);
    const Outcome outcome = request->serve(call, adapter);
    header.returnCode = outcome.returnCode.value_or(outcome.isOk() ? 0 : kReturnFailed);
    return resultOf(outcome);
}

IoctlResult csmiControlIoctl(const IoctlCall& call)
{
    if (!findRequest(call.request))
        return IoctlResult::failure(ENOTTY);

    int number = 0;
    for (Adapter& adapter : call.machine.adapters) {
        if (adapter.driver == "mpt2sas" && number++ == call.record<Csmi::Header>().controllerNumber)
            return csmiIoctl(call, adapter);
    }
    return IoctlResult::failure(ENODEV);
}

} // namespace Sim
