#include "sim/model/host_disk.h"

#include "sim/model/keys.h"

#include <algorithm>

namespace Sim {

void Partition::describe(Keys& keys)
{
    keys("number", number, Presence::Required);
    keys("start", start);
    keys("sectors", sectors);
    keys("mountPoint", mountPoint);
}

bool HostDisk::isInUse() const
{
    return mounted || std::any_of(partitions.begin(), partitions.end(),
                                  [](const Partition& partition) { return !partition.mountPoint.empty(); });
}

void HostDisk::describe(Keys& keys)
{
    keys("disk", name);
    keys("partitions", partitions);
}

} // namespace Sim
