// Performs one read of one device of a simulated server, whose firmware answers to it are patched from the input, with
// every read and diagnostic enabled. Nothing may crash, hang or trip a sanitizer.
//
// The server is discovered once, unpatched, for the whole process; each input then performs one read, and what it
// changed in the attributes of the tree is put back, so that every input starts from the same tree.
//
// The input is the index of the read (1 byte, taken modulo the number of reads that the devices offer; the devices in
// the order of a walk from the root that visits a parent before its children, the reads of each in the order in which
// it lists them), then the patches of the answers, in the format of fuzz_server.h.

#include "core/device.h"
#include "core/device_factory.h"
#include "core/device_operation.h"
#include "core/operation.h"
#include "core/process_state.h"
#include "fuzz/fuzz_server.h"
#include "operations/registry/library_start_up.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    DiscoveredServer() : m_server(Fuzz::fuzzMachine(), Fuzz::lockPrefix()), m_installed(m_server)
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

    void perform(std::uint8_t choice, const Fuzz::Patches& patches)
    {
        Fuzz::patchAnswers(m_server, patches);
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
    discoveredServer().perform(data[0], Fuzz::patchesFrom({data + 1, size - 1}));
    return 0;
}
