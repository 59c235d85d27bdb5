#pragma once

#include "sim/model/bytes.h"

#include <map>

namespace Sim {

class Keys;

/// The contents of a disk or a volume. Only sectors that hold something take room; all others read as zeros.
class BlockStore {
public:
    static constexpr std::size_t kSectorSize = 512;

    /// Both move `data.size()` bytes from the start of `sector`, which counts 512 bytes whatever the block size.
    void read(std::uint64_t sector, ByteSpan data) const;
    void write(std::uint64_t sector, ByteView data);

    void clear() { m_sectors.clear(); }
    bool empty() const { return m_sectors.empty(); }
    bool operator==(const BlockStore&) const = default;

    /// Adds the key "contents" to those of the owner.
    void describe(Keys& keys);

private:
    std::map<std::uint64_t, Bytes> m_sectors; ///< Without their trailing zeros.
};

} // namespace Sim
