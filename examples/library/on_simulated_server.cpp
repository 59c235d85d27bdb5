// list-controllers-sim MACHINE.json: the controllers of the simulated server that the machine file describes. It only
// reads the machine, so the file stays as it was.

#include "list_controllers.h"

#include "sim/file/machine_file.h"
#include "sim/server.h"

#include <cstdio>
#include <optional>

#include <sysexits.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: list-controllers-sim MACHINE.json\n", stderr);
        return EX_USAGE;
    }

    Sim::MachineFile file(argv[1]);
    std::string fault;
    std::optional<Sim::Machine> machine = file.load(fault);
    if (!machine) {
        std::fprintf(stderr, "list-controllers-sim: %s: %s\n", file.path().c_str(), fault.c_str());
        return EX_DATAERR;
    }

    // Made before the library's own statics, so that they can still use the seam when they are destroyed.
    static Sim::Server server(std::move(*machine), "sim.list-controllers.");
    static const ScopedPlatform installed(server);
    listControllers();
    server.removeSemaphores();
    return 0;
}
