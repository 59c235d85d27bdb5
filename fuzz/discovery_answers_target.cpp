// Discovers the whole tree of a simulated server whose firmware answers are patched from the input, with every read
// and diagnostic enabled. Nothing may crash, hang or trip a sanitizer.
//
// Each input starts from a fresh server and a library that has just started, so that no input sees what another left
// behind: the discovery ends with a reset of the library's process state, its settings included. The input is the
// library's settings under which the discovery runs (1 byte, `Fuzz::DiscoverySettings`, 0 for those it starts with),
// then the patches of the answers, in the format of fuzz_server.h, counted from the first answer of the discovery. An
// input that ends an answer in a stale failure is discovered a second time with the caller's buffer kept there, and
// the two trees must agree (stale_answers.h). Each discovery draws the same random numbers, so that what the tool
// makes up, such as the identifier of a drive with neither a world-wide name nor a serial number, is the same in both.
// The mutator of patch_mutator.h keeps the shapes of the answers by the settings byte.

#include "core/device.h"
#include "core/device_factory.h"
#include "core/process_state.h"
#include "fuzz/fuzz_server.h"
#include "fuzz/patch_mutator.h"
#include "fuzz/stale_answers.h"
#include "operations/registry/library_start_up.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

/// The server as the machine file describes it, parsed and completed once.
const Sim::Machine& machine()
{
    static const Sim::Machine complete = Fuzz::fuzzMachine();
    return complete;
}

/// What the tree of the discovery shows, and the answers that ended in a stale failure.
struct Discovery {
    Fuzz::TreeView tree;
    std::shared_ptr<const Fuzz::StaleAnswers> staleAnswers;
};

/// Any, as long as it is the same for every discovery.
constexpr unsigned kRandomSeed = 1;

/// The bytes of an input before its patches: its settings.
using Prefix = std::array<std::uint8_t, 1>;

Discovery discover(const Prefix& prefix, const Fuzz::Patches& patches, Fuzz::StaleFill fill)
{
    std::srand(kRandomSeed);
    Discovery discovery;
    Sim::Server server(machine(), Fuzz::lockPrefix());
    server.keepCommands(false);
    {
        const ScopedPlatform installed(server);
        if (fill == Fuzz::StaleFill::Marker) // The second discovery meets the same answers.
            Fuzz::observeAnswers(server, prefix);
        discovery.staleAnswers = Fuzz::patchAnswers(server, patches, fill);
        EnableAllOperations();
        Fuzz::DiscoverySettings(prefix[0]).apply();
        const Core::DevicePtr root = Core::DeviceFactory::GetRoot();
        root->Reenumerate();
        // The view costs only an input that applied a stale failure.
        if (!discovery.staleAnswers->empty())
            discovery.tree = Fuzz::viewOf(*root);
        Core::resetProcessState();
    }
    server.removeSemaphores();
    return discovery;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Settings cut off by the end of the input are 0.
    Prefix prefix{};
    const std::size_t given = std::min(size, prefix.size());
    std::copy_n(data, given, prefix.begin());
    const Fuzz::Patches patches = Fuzz::patchesFrom({data + given, size - given});
    const Discovery overStaleBytes = discover(prefix, patches, Fuzz::StaleFill::Marker);
    if (overStaleBytes.staleAnswers->empty())
        return 0;
    const Discovery overKeptBuffer = discover(prefix, patches, Fuzz::StaleFill::Kept);
    if (const auto difference = Fuzz::firstDifference(overStaleBytes.tree, overKeptBuffer.tree))
        Fuzz::reportStaleBytesTaken(*difference, *overStaleBytes.staleAnswers);
    return 0;
}

#ifdef VXQDM_FUZZ_ENGINE
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    return Fuzz::mutatePatches(data, size, maxSize, seed, Prefix{}.size(), LLVMFuzzerMutate);
}
#endif
