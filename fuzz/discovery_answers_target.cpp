// Discovers the whole tree of a simulated server whose firmware answers are patched from the input, with every read
// and diagnostic enabled. Nothing may crash, hang or trip a sanitizer.
//
// Each input starts from a fresh server and a library that has just started, so that no input sees what another left
// behind. The input is the patches of the answers, in the format of fuzz_server.h, counted from the first answer of
// the discovery. The mutator of patch_mutator.h keeps the shapes of the answers under key 0.

#include "core/device.h"
#include "core/device_factory.h"
#include "core/process_state.h"
#include "fuzz/fuzz_server.h"
#include "fuzz/patch_mutator.h"
#include "operations/registry/library_start_up.h"

#include <cstdint>

namespace {

/// The server as the machine file describes it, parsed and completed once.
const Sim::Machine& machine()
{
    static const Sim::Machine complete = Fuzz::fuzzMachine();
    return complete;
}

void discover(const Fuzz::Patches& patches)
{
    Sim::Server server(machine(), Fuzz::lockPrefix());
    server.keepCommands(false);
    {
        const ScopedPlatform installed(server);
        Fuzz::observeAnswers(server, 0);
        Fuzz::patchAnswers(server, patches);
        EnableAllOperations();
        Core::DeviceFactory::GetRoot()->Reenumerate();
        Core::resetProcessState();
    }
    server.removeSemaphores();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    discover(Fuzz::patchesFrom({data, size}));
    return 0;
}

#ifdef VXQDM_FUZZ_ENGINE
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    return Fuzz::mutatePatches(data, size, maxSize, seed, 0, LLVMFuzzerMutate);
}
#endif
