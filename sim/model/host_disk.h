#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

class Keys;

struct Partition {
    unsigned number = 1;
    std::uint64_t start = 2048;
    std::uint64_t sectors = 2048;
    std::string mountPoint; ///< Empty when not mounted; "swap" for swap space.

    void describe(Keys& keys);
};

/// What the operating system makes of a volume, or of a drive on a host bus adapter.
struct HostDisk {
    std::string name;     ///< As in "sdb". The host picks the first free one when it is empty.
    bool mounted = false; ///< As a whole, on /mnt/<name>.
    std::vector<Partition> partitions;

    bool isInUse() const;
    void describe(Keys& keys);
};

} // namespace Sim
