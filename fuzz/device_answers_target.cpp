// Performs one read of one device of a simulated server, whose firmware answers to it are patched from the input, with
// every read and diagnostic enabled. Nothing may crash, hang or trip a sanitizer.
//
// The server is discovered once, unpatched, for the whole process; each input then performs one read, and what it
// changed is put back (all that each device of the tree holds: its attributes and what its class keeps beside them,
// such as a controller's feature flags and the answer lengths that it has learned; the library's settings, what the
// firmware keeps of its own and the server's clock), so that every input starts from the same tree and meets the same
// answers. A read that added a device to the tree or took one away would leave the next input another tree: the
// target reports it as a finding.
//
// With the environment's VXQDM_FUZZ_TREES naming a file, each read appends to it the tree as it left it, before it is
// put back: what one input does, which must be the same after any other. With VXQDM_FUZZ_READS naming a file, the
// target writes to it, as it starts at its first input, the reads, one to a line in the order of their indexes.
//
// The reads are those of the read kind, and the operations of the write kind that only read, with arguments that keep
// them to reading (kOnDemandReads), and the second run of each read that a discovery runs again once it has read the
// device's children, which only that run sends or publishes.
//
// The input is the index of the read (1 byte, taken modulo the number of reads that the devices offer; the devices in
// the order of a walk from the root that visits a parent before its children, the reads of each in the order in which
// it lists them, then its on-demand reads in the order of kOnDemandReads; after the reads of every device, the second
// runs, in the same orders), the library's settings under which it runs
// (2 bytes, `Settings`), then the patches of the answers, in the format of fuzz_server.h. The mutator of
// patch_mutator.h keeps the shapes of the answers by those three bytes.

#include "commands/transport/bmic_device.h"
#include "core/device.h"
#include "core/device_factory.h"
#include "core/device_operation.h"
#include "core/operation.h"
#include "core/operation_context.h"
#include "core/operation_registry.h"
#include "core/process_state.h"
#include "fuzz/fuzz_server.h"
#include "fuzz/patch_mutator.h"
#include "fuzz/stale_answers.h"
#include "interface/vocabulary.h"
#include "operations/discovery/library_settings.h"
#include "operations/registry/library_start_up.h"
#include "os/cache/command_cache.h"
#include "schema/capability_mask.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

void collect(const Core::DevicePtr& device, std::vector<Core::DevicePtr>& devices)
{
    devices.push_back(device);
    for (const Core::DevicePtr& child : device->Children())
        collect(child, devices);
}

using namespace Interface::Vocabulary;

/// Where an on-demand read that writes a file writes it.
constexpr std::string_view kScratchFile = "{scratch}";

/// An operation of the write kind that changes nothing on any device, with the arguments that keep it so.
struct OnDemandRead {
    std::string_view name;
    std::initializer_list<std::pair<std::string_view, std::string_view>> arguments;
};

// Not the reset of the performance counters, and not the flashing of an NVRAM. Every log type of the debug log reads
// the same, and its clear flag is never sent.
const OnDemandRead kOnDemandReads[] = {
    {OPERATION_READ_SEP_INFO, {}},
    {OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, {}},
    {OPERATION_READ_DEBUG_LOG, {{ATTR_NAME_LOG_TYPE, ATTR_VALUE_LOG_TYPE_CURRENT_STATE}}},
    {OPERATION_READ_PMS_DATA,
     {{ATTR_NAME_RESET_PMS_COUNTERS, ATTR_VALUE_RESET_PMS_COUNTERS_FALSE},
      {ATTR_NAME_PMS_DATA_TYPE, ATTR_VALUE_PMS_DATA_TYPE_AVERAGES}}},
    {OPERATION_READ_SSD_CACHE_STATS, {}},
    {OPERATION_READ_NVRAM, {{ATTR_NAME_BMIC_I2C_ID, "4"}, {ATTR_NAME_OUTPUT_FILE_NAME, kScratchFile}}}, // Of bus 0.
    {OPERATION_READ_BMIC_DATA, {{ATTR_NAME_BMIC_COMMAND, ATTR_VALUE_BMIC_COMMAND_0X11_IDENTIFY_CONTROLLER}}},
    {OPERATION_READ_DEVICE_LED_INFO, {}},
};

/// Those that the library's own enable tables leave out.
constexpr std::pair<std::string_view, std::string_view> kEnabledOnDemandReads[] = {
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_NVRAM},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_BMIC_DATA},
    {ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO},
};

/// A read that a device offers. One of the read kind is performed without arguments: one that needs some must refuse.
struct Read {
    Core::DevicePtr device;
    std::string name;
    Core::DeviceOperation::ArgumentList arguments;
    bool afterChildren = false; ///< The second run of a read that a discovery runs again after the device's children.
};

/// Lives as long as the process, and is removed with the server.
std::filesystem::path makeScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vxqdm-fuzz-answers.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

/// The library's settings that decide whether or how a read runs, as the two bytes after the read's index hold them
/// (little-endian). Bit N turns switch N of the capability mask off, in the order of `capabilityMaskSwitches()`; the
/// bit after them turns the command cache on, every controller taking part, as a discovery under it leaves them. 0 is
/// every switch on and no cache: a switch that is off leaves a read out or hides what it shows, so the inputs start
/// where the reads send the most, and what a switch turns on is fuzzed as often as what every read sends, not only by
/// the few inputs whose settings the engine happened to change. The library starts with some switches off.
///
/// The bit after the cache's has every controller forget the answer lengths that it has learned before the read, so
/// that the read sends each command as the first of its opcode goes out: at the length of its payload, and probing for
/// the length where its trait asks, from the patched answers. Without it a read meets only the lengths that the
/// unpatched answers taught before the tree was kept.
class Settings {
public:
    static constexpr std::size_t kSize = 2;

    /// Whether the bits of every setting fit in `kSize` bytes.
    static bool fit() { return switches().size() + 2 <= 8 * kSize; }

    explicit Settings(std::uint16_t bits = 0) : m_bits(bits) {}

    /// The switches of the mask as the library starts.
    static Settings asTheLibraryStarts()
    {
        std::uint16_t bits = 0;
        const Mask defaults;
        for (std::size_t index = 0; index < switches().size(); ++index) {
            if (!(defaults.*switches()[index].member))
                bits |= 1U << index;
        }
        return Settings(bits);
    }

    /// Until `restore`. `controllers` are those that take part in the command cache.
    void apply(const std::vector<std::string>& controllers) const
    {
        Mask& mask = Schema::capabilityMask();
        for (std::size_t index = 0; index < switches().size(); ++index)
            mask.*switches()[index].member = (m_bits >> index & 1U) == 0;
        if (!(m_bits & commandCacheBit()))
            return;
        setCommandCacheEnabled(true);
        setDefaultCacheFlag(true);
        for (const std::string& controller : controllers)
            addDeviceToCache(controller);
    }

    /// Whether the controllers forget the answer lengths that they have learned.
    bool forgetsAnswerLengths() const { return (m_bits & forgetBit()) != 0; }

    /// The library as it starts: the cache forgets what the read left in it.
    static void restore()
    {
        Schema::capabilityMask() = Mask();
        setCommandCacheEnabled(false);
    }

private:
    using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

    static std::span<const Operations::CapabilityMaskSwitch> switches() { return Operations::capabilityMaskSwitches(); }
    static std::uint16_t commandCacheBit() { return static_cast<std::uint16_t>(1U << switches().size()); }
    static std::uint16_t forgetBit() { return static_cast<std::uint16_t>(commandCacheBit() << 1U); }

    std::uint16_t m_bits;
};

/// The bytes of an input before its patches: the index of the read, then its settings.
using Prefix = std::array<std::uint8_t, 1 + Settings::kSize>;

/// Where each read appends the tree that it left, if the environment names a file.
std::unique_ptr<std::ofstream> openShownTrees()
{
    const char* path = std::getenv("VXQDM_FUZZ_TREES");
    if (!path)
        return nullptr;
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file)
        std::abort();
    return file;
}

/// A device of the tree as it is kept, and the devices that it holds.
struct KeptDevice {
    Core::DevicePtr copy;
    Core::DeviceList children;
};

/// What a controller's firmware keeps of its own, beside what the machine file says of it.
using FirmwareState = Sim::Extensible<Sim::Controller>;

/// The server and its discovered tree, kept for the whole process.
class DiscoveredServer {
public:
    DiscoveredServer() : m_server(Fuzz::fuzzReadsMachine(), Fuzz::lockPrefix()), m_installed(m_server)
    {
        if (!Settings::fit())
            std::abort();
        m_server.keepCommands(false);
        EnableAllOperations();
        for (const auto& [type, name] : kEnabledOnDemandReads) {
            if (!EnableOperationForDeviceType(type, name))
                std::abort();
        }
        m_root = Core::DeviceFactory::GetRoot();
        m_root->Reenumerate();
        m_afterChildren = makeAfterChildrenContext();
        collect(m_root, m_devices);
        for (const Core::DevicePtr& device : m_devices)
            collectReads(device);
        // After all the others, so that adding them changed no index that an input holds.
        for (const Core::DevicePtr& device : m_devices)
            collectSecondRuns(device);
        if (m_reads.empty())
            std::abort();
        listReads();

        for (const Core::DevicePtr& device : m_devices) {
            if (const auto* controller = dynamic_cast<const ConcreteBMICDevice*>(device.get()))
                m_controllers.push_back(controller->getDescriptor());
        }

        // An answer length is learned once, from the first answer; so that every input is read as the first one
        // would be, each read has run before the lengths are kept, with every switch on, which sends the most
        // commands, and then as the library starts, so that the tree is kept as the library's own settings leave it.
        // Not through the command cache: its answer to a shorter request would teach a controller other lengths. An
        // input that has the controllers forget the lengths meets the first answers itself (`Settings`).
        for (const Settings settings : {Settings(), Settings::asTheLibraryStarts()}) {
            for (const Read& read : m_reads) {
                settings.apply(m_controllers);
                static_cast<void>(run(read)); // Only what it leaves behind counts here.
                Settings::restore();
            }
        }
        keepDevices();
        keepFirmwareStates();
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
        std::error_code ignored;
        std::filesystem::remove_all(m_scratch, ignored);
    }

    /// A read that ended an answer in a stale failure is performed a second time with the caller's buffer kept there,
    /// and the two must leave the same tree and return the same (stale_answers.h).
    void perform(const Prefix& prefix, const Fuzz::Patches& patches)
    {
        const Reading overStaleBytes = read(prefix, patches, Fuzz::StaleFill::Marker);
        if (overStaleBytes.staleAnswers->empty())
            return;
        const Reading overKeptBuffer = read(prefix, patches, Fuzz::StaleFill::Kept);
        if (const auto difference = Fuzz::firstDifference(overStaleBytes.tree, overKeptBuffer.tree))
            Fuzz::reportStaleBytesTaken(*difference, *overStaleBytes.staleAnswers);
    }

private:
    /// What a read left in the tree and returned, and the answers that ended in a stale failure.
    struct Reading {
        Fuzz::TreeView tree;
        std::shared_ptr<const Fuzz::StaleAnswers> staleAnswers;
    };

    Reading read(const Prefix& prefix, const Fuzz::Patches& patches, Fuzz::StaleFill fill)
    {
        if (fill == Fuzz::StaleFill::Marker) // The second read meets the same answers.
            Fuzz::observeAnswers(m_server, prefix);
        Reading reading{.staleAnswers = Fuzz::patchAnswers(m_server, patches, fill)};
        const Settings settings(static_cast<std::uint16_t>(prefix[1] | prefix[2] << 8U));
        settings.apply(m_controllers);
        if (settings.forgetsAnswerLengths())
            forgetAnswerLengths();
        const Core::OperationReturn result = run(m_reads[prefix[0] % m_reads.size()]);
        Settings::restore();
        // The view costs only an input that applied a stale failure.
        if (!reading.staleAnswers->empty())
            reading.tree = viewOf(result);
        m_server.clearInjections();
        restoreDevices();
        restoreFirmwareStates();
        return reading;
    }

    /// Until the devices are restored.
    void forgetAnswerLengths()
    {
        for (const Core::DevicePtr& device : m_devices) {
            if (auto* controller = dynamic_cast<ConcreteBMICDevice*>(device.get()))
                controller->forgetBufferSizes();
        }
    }

    /// A device that the read left as it was is the same after either read, so only its name is compared.
    Fuzz::TreeView viewOf(const Core::OperationReturn& result) const
    {
        Fuzz::TreeView view;
        for (std::size_t index = 0; index < m_devices.size(); ++index) {
            const Core::Device& device = *m_devices[index];
            if (device.Attributes() == m_kept[index].copy->Attributes())
                Fuzz::addView(view, device.GetUniqueId() + " (as before the read)", Core::AttributeSource());
            else
                Fuzz::addView(view, device.GetUniqueId(), device);
        }
        Fuzz::addView(view, "returned by the read", result);
        return view;
    }

    void collectReads(const Core::DevicePtr& device)
    {
        for (const Core::OperationPtr& operation : device->Operations()) {
            if (operation->kind() == Core::OperationKind::Read)
                m_reads.push_back({device, std::string(operation->name()), {}});
        }
        const std::string scratchFile = (m_scratch / "output").string();
        for (const OnDemandRead& read : kOnDemandReads) {
            if (!device->GetOperation(read.name))
                continue;
            Read& added = m_reads.emplace_back(Read{device, std::string(read.name), {}});
            for (const auto& [name, value] : read.arguments)
                added.arguments.push_back(
                    {std::string(name), value == kScratchFile ? scratchFile : std::string(value)});
        }
    }

    /// The operations of a class are shared by its devices, and hold the context of a discovery only while it runs
    /// them.
    Core::OperationReturn run(const Read& read) const
    {
        if (!read.afterChildren)
            return Core::performByName(*read.device, read.name, read.arguments);
        const Core::OperationPtr operation = read.device->GetOperation(read.name);
        operation->setContext(m_afterChildren);
        Core::OperationReturn result = read.device->PerformOperation(operation);
        operation->setContext(Core::defaultOperationContext());
        return result;
    }

    void collectSecondRuns(const Core::DevicePtr& device)
    {
        for (const Core::OperationPtr& operation : device->Operations()) {
            if (operation->kind() == Core::OperationKind::Read && (operation->flags() & Core::Phase::kBottomUp))
                m_reads.push_back({device, std::string(operation->name()), {}, true});
        }
    }

    /// The index, device and operation of each read, if the environment names a file: what the seeds must cover.
    void listReads() const
    {
        const char* path = std::getenv("VXQDM_FUZZ_READS");
        if (!path)
            return;
        std::ofstream list(path);
        for (std::size_t index = 0; index < m_reads.size(); ++index) {
            const Read& read = m_reads[index];
            list << index << ' ' << read.device->GetUniqueId() << ' ' << read.name
                 << (read.afterChildren ? " after its children" : "") << '\n';
        }
        if (!list.flush())
            std::abort();
    }

    /// As a discovery from the root holds it when it reads each device the second time.
    std::shared_ptr<const Core::OperationContext> makeAfterChildrenContext() const
    {
        auto context = std::make_shared<Core::OperationContext>(Core::OperationContext::Stage::BottomUp);
        context->SetValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, m_root->GetValueFor(ATTR_NAME_UNIQUE_ID));
        return context;
    }

    /// A firmware may keep count of what it was asked, as the performance monitor counts its samples, and a read may
    /// sleep: the next input would meet other answers.
    void keepFirmwareStates()
    {
        for (const Sim::Controller& controller : m_machine.controllers)
            m_firmwareStates.emplace_back(controller);
        m_elapsedMicroseconds = m_machine.elapsedMicroseconds;
    }

    void restoreFirmwareStates()
    {
        for (std::size_t index = 0; index < m_firmwareStates.size(); ++index)
            static_cast<FirmwareState&>(m_machine.controllers[index]) = m_firmwareStates[index];
        m_machine.elapsedMicroseconds = m_elapsedMicroseconds;
    }

    /// Each device by its unique id, then its attributes, one to a line; a blank line ends the tree.
    void showTree()
    {
        if (!m_shownTrees)
            return;
        for (const Fuzz::TreeView::Device& device : Fuzz::viewOf(*m_root).devices) {
            *m_shownTrees << device.uniqueId << '\n';
            for (const auto& [name, text] : device.attributes)
                *m_shownTrees << "    " << name << ": " << text << '\n';
        }
        *m_shownTrees << std::endl; // The next input may end the process.
    }

    /// A copy of each device as every read has left it, and the devices that it holds.
    void keepDevices()
    {
        for (const Core::DevicePtr& device : m_devices)
            m_kept.push_back({device->Clone(), device->Children()});
    }

    /// A read may change any attribute of the tree from what it was answered, and anything that a class keeps beside
    /// them, as a controller keeps its feature flags, the answer lengths that it has learned and which of them it has
    /// asked the firmware for. What the read left is shown first, if asked.
    void restoreDevices()
    {
        showTree();
        for (std::size_t index = 0; index < m_devices.size(); ++index) {
            Core::Device& device = *m_devices[index];
            if (device.Children() != m_kept[index].children)
                reportChangedShape(device);
            device.RestoreFrom(*m_kept[index].copy);
        }
    }

    /// A device that a read added or took away cannot be put back as the discovery left it.
    [[noreturn]] static void reportChangedShape(const Core::Device& device)
    {
        std::fprintf(stderr,
                     "The read changed the devices that %s holds: the next input would start from another tree.\n",
                     device.GetUniqueId().c_str());
        std::abort();
    }

    Sim::Server m_server;
    const ScopedPlatform m_installed;
    /// Kept, as no host shows what a firmware keeps or the clock: asking for the machine anew would have the host look
    /// at all of it again, at a third of a read's cost.
    Sim::Machine& m_machine = m_server.machine();
    const std::filesystem::path m_scratch = makeScratchFolder();
    Core::DevicePtr m_root;
    std::vector<Core::DevicePtr> m_devices;
    std::vector<KeptDevice> m_kept;                                ///< Of each device, once every read has run.
    std::vector<Read> m_reads;                                     ///< Of every device, in the order of the devices.
    std::shared_ptr<const Core::OperationContext> m_afterChildren; ///< Of the second runs.
    std::vector<std::string> m_controllers;                        ///< The descriptors of the controllers.
    std::vector<FirmwareState> m_firmwareStates; ///< Of each controller of the machine, once every read has run.
    std::uint64_t m_elapsedMicroseconds = 0;     ///< The server's clock, once every read has run.
    const std::unique_ptr<std::ofstream> m_shownTrees = openShownTrees();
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
    // Settings cut off by the end of the input are 0.
    Prefix prefix{};
    const std::size_t given = std::min(size, prefix.size());
    std::copy_n(data, given, prefix.begin());
    discoveredServer().perform(prefix, Fuzz::patchesFrom({data + given, size - given}));
    return 0;
}

#ifdef VXQDM_FUZZ_ENGINE
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    return Fuzz::mutatePatches(data, size, maxSize, seed, Prefix{}.size(), LLVMFuzzerMutate);
}
#endif
