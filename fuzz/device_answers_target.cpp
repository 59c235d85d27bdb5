// Performs one read of one device of a simulated server, whose firmware answers to it are patched from the input, with
// every read and diagnostic enabled. Nothing may crash, hang or trip a sanitizer.
//
// The server is discovered once, unpatched, for the whole process; each input then performs one read, and what it
// changed in the attributes of the tree is put back, so that every input starts from the same tree.
//
// The input is the index of the read (1 byte, taken modulo the number of reads that the devices offer; the devices in
// the order of a walk from the root that visits a parent before its children, the reads of each in the order in which
// it lists them), then a list of patches, each of four bytes and a payload:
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
/// tape, an external controller with a remote volume, and plain adapters with SAS, SATA and NVMe drives. The reserved
/// areas of the array drives are only as long as what the firmware keeps in them, so that their dump stays short.
constexpr char kMachine[] = R"({
  "controllers": [
    {"slot": 1, "mixedMode": true,
     "ports": [{"name": "1I", "mode": 0, "pendingMode": 1}, {"name": "1E"}],
     "enclosures": [{"port": "1I", "box": 1}, {"port": "1E", "box": 1, "fans": "0006", "powerSupplies": "03"}],
     "drives": [
       {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200, "reservedBlocks": 48},
       {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200, "reservedBlocks": 48},
       {"port": "1E", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48, "interface": "SATASSD",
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

Sim::Machine completeMachine()
{
    std::string fault;
    std::optional<Sim::Machine> parsed = Sim::parseMachine(kMachine, fault);
    if (!parsed || Sim::completeMachine(*parsed))
        std::abort();
    parsed->elapsedMicroseconds = 0;
    return std::move(*parsed);
}

void collect(const Core::DevicePtr& device, std::vector<Core::DevicePtr>& devices)
{
    devices.push_back(device);
    for (const Core::DevicePtr& child : device->Children())
        collect(child, devices);
}

/// A read that a device offers. It is performed without arguments: one that needs some must refuse.
struct Read {
    Core::DevicePtr device;
    std::string name;
};

/// The server and its discovered tree, kept for the whole process.
class DiscoveredServer {
public:
    DiscoveredServer() : m_server(completeMachine(), "fuzz." + std::to_string(::getpid()) + '.'), m_installed(m_server)
    {
        m_server.keepCommands(false);
        EnableAllOperations();
        m_root = Core::DeviceFactory::GetRoot();
        m_root->Reenumerate();
        collect(m_root, m_devices);
        for (const Core::DevicePtr& device : m_devices) {
            m_attributes.emplace_back(*device);
            for (const Core::OperationPtr& operation : device->Operations()) {
                if (operation->kind() == Core::OperationKind::Read)
                    m_reads.push_back({device, std::string(operation->name())});
            }
        }
        if (m_reads.empty())
            std::abort();
    }

    DiscoveredServer(const DiscoveredServer&) = delete;
    DiscoveredServer& operator=(const DiscoveredServer&) = delete;

    ~DiscoveredServer()
    {
        m_reads.clear();
        m_devices.clear();
        m_root.reset();
        Core::resetProcessState();
        m_server.removeSemaphores();
    }

    void perform(std::uint8_t choice, const std::map<unsigned, Patch>& patches)
    {
        unsigned answers = 0;
        m_server.inject({.afterwards = [&](Sim::Request& request, Sim::Outcome&) {
            if (request.direction != Sim::Direction::In || request.data.empty())
                return;
            if (const auto patch = patches.find(++answers); patch != patches.end())
                apply(patch->second, request);
        }});
        const Read& read = m_reads[choice % m_reads.size()];
        // What it returns does not matter here, only that it returns.
        [[maybe_unused]] const Core::OperationReturn result = Core::performByName(*read.device, read.name);
        m_server.clearInjections();
        restoreAttributes();
    }

private:
    /// A read may set any attribute of the tree from what it was answered.
    void restoreAttributes()
    {
        for (std::size_t index = 0; index < m_devices.size(); ++index) {
            Core::Device& device = *m_devices[index];
            if (device.Attributes() == m_attributes[index].Attributes())
                continue;
            device.ClearAttributes();
            device.SetAttributes(m_attributes[index]);
        }
    }

    Sim::Server m_server;
    const ScopedPlatform m_installed;
    Core::DevicePtr m_root;
    std::vector<Core::DevicePtr> m_devices;
    std::vector<Core::AttributeSource> m_attributes; ///< Of each device, as discovered.
    std::vector<Read> m_reads;                       ///< Of every device, in the order of the devices.
};

DiscoveredServer& discoveredServer()
{
    static DiscoveredServer server;
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    discoveredServer().perform(data[0], patchesFrom({data + 1, size - 1}));
    return 0;
}
