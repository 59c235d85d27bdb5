// Discovers a simulated server whose firmware answers are patched from the input, with every read and diagnostic
// enabled, and then performs every read on every device. Nothing may crash, hang or trip a sanitizer.
//
// The input is a list of patches, each of four bytes and a payload:
//   skip (1): so many answers stay as they are, after the one that the patch before has changed; an answer is that of a
//     command that brings data in;
//   offset (2, little-endian): taken modulo the size of the transfer;
//   length (1): so many payload bytes overwrite the answer from the offset on. Length 0 cuts the answer short there.

#include "core/device.h"
#include "core/device_factory.h"
#include "core/device_operation.h"
#include "core/operation.h"
#include "core/process_state.h"
#include "operations/registry/library_start_up.h"
#include "sim/file/machine_json.h"
#include "sim/server.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

/// One of each kind, as few as cover them: a controller with two arrays, a spare, ports, enclosures, an expander, a
/// tape, an external controller with a remote volume, and plain adapters with SAS, SATA and NVMe drives.
constexpr char kMachine[] = R"({
  "controllers": [
    {"slot": 1, "mixedMode": true,
     "ports": [{"name": "1I", "mode": 0, "pendingMode": 1}, {"name": "1E"}],
     "enclosures": [{"port": "1I", "box": 1}, {"port": "1E", "box": 1, "fans": "0006", "powerSupplies": "03"}],
     "drives": [
       {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200},
       {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200},
       {"port": "1E", "box": 1, "bay": 1, "blocks": 2099200, "interface": "SATASSD",
        "statistics": {"sinceFactory": "2A"}, "errorLog": "0128000003001100000000000000000000000000"},
       {"kind": "expander", "port": "1E", "box": 1}, {"kind": "sep", "port": "1E", "box": 1},
       {"kind": "tape", "port": "1E", "box": 1, "bay": 2, "serial": "TAPE1"},
       {"kind": "externalController", "port": "1E", "box": 2}],
     "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "spareDrives": [2],
                        "partitions": [{"number": 1, "start": 2048, "sectors": 4096, "mountPoint": "/srv"}]},
                       {"number": 2, "raid": "0", "dataDrives": [3]}],
     "remoteVolumes": [{"number": 3}]}],
  "adapters": [
    {"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "interface": "SASSSD", "serial": "SAS1"}]},
    {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1"}]},
    {"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 6000, "interface": "SATA", "serial": "ATA1"}]}]})";

constexpr std::size_t kPatchHeaderSize = 4;

struct Patch {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes; ///< Empty: cut the answer at the offset.
};

/// By the number of the answer, from 1. A patch cut off by the end of the input is dropped.
std::map<unsigned, Patch> patchesFrom(std::span<const std::uint8_t> input)
{
    std::map<unsigned, Patch> patches;
    unsigned answer = 0;
    while (input.size() >= kPatchHeaderSize) {
        answer += input[0] + 1U;
        Patch patch{.offset = static_cast<std::size_t>(input[1] | input[2] << 8U)};
        const std::size_t length = input[3];
        input = input.subspan(kPatchHeaderSize);
        if (length > input.size())
            break;
        patch.bytes.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(length));
        input = input.subspan(length);
        patches.emplace(answer, std::move(patch));
    }
    return patches;
}

void apply(const Patch& patch, Sim::Request& request)
{
    const std::size_t size = request.data.size();
    const std::size_t offset = patch.offset % size;
    if (patch.bytes.empty()) {
        request.answered = std::min(request.answered, offset);
        return;
    }
    const std::size_t length = std::min(patch.bytes.size(), size - offset);
    std::copy_n(patch.bytes.begin(), length, request.data.begin() + static_cast<std::ptrdiff_t>(offset));
    request.answered = std::max(request.answered, offset + length);
}

const Sim::Machine& machine()
{
    static const Sim::Machine complete = [] {
        std::string fault;
        std::optional<Sim::Machine> parsed = Sim::parseMachine(kMachine, fault);
        if (!parsed || Sim::completeMachine(*parsed))
            std::abort();
        return std::move(*parsed);
    }();
    return complete;
}

void collect(const Core::DevicePtr& device, Core::DeviceList& devices)
{
    devices.push_back(device);
    for (const Core::DevicePtr& child : device->Children())
        collect(child, devices);
}

/// Every read that the device offers, without arguments: those that need some must refuse.
void performEveryRead(Core::Device& device)
{
    std::vector<std::string> reads;
    for (const Core::OperationPtr& operation : device.Operations()) {
        if (operation->kind() == Core::OperationKind::Read)
            reads.emplace_back(operation->name());
    }
    // What each returns does not matter here, only that it returns.
    for (const std::string& name : reads)
        [[maybe_unused]] const Core::OperationReturn result = Core::performByName(device, name);
}

void discover(const std::map<unsigned, Patch>& patches)
{
    Sim::Machine copy = machine();
    copy.elapsedMicroseconds = 0;
    Sim::Server server(std::move(copy), "fuzz." + std::to_string(::getpid()) + '.');
    {
        const ScopedPlatform installed(server);
        unsigned answers = 0;
        server.inject({.afterwards = [&](Sim::Request& request, Sim::Outcome&) {
            if (request.direction != Sim::Direction::In || request.data.empty())
                return;
            if (const auto patch = patches.find(++answers); patch != patches.end())
                apply(patch->second, request);
        }});

        EnableAllOperations();
        const Core::DevicePtr root = Core::DeviceFactory::GetRoot();
        root->Reenumerate();

        Core::DeviceList devices;
        collect(root, devices);
        for (const Core::DevicePtr& device : devices)
            performEveryRead(*device);

        Core::resetProcessState();
    }
    server.removeSemaphores();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    discover(patchesFrom({data, size}));
    return 0;
}
