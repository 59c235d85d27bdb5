#include "sim/model/block_store.h"

#include "sim/model/keys.h"

#include <algorithm>

namespace Sim {

void BlockStore::read(std::uint64_t sector, ByteSpan data) const
{
    std::fill(data.begin(), data.end(), 0);
    for (std::size_t offset = 0; offset < data.size(); offset += kSectorSize, ++sector) {
        if (const auto stored = m_sectors.find(sector); stored != m_sectors.end())
            putBytes(data, offset, stored->second);
    }
}

void BlockStore::write(std::uint64_t sector, ByteView data)
{
    for (std::size_t offset = 0; offset < data.size(); offset += kSectorSize, ++sector) {
        Bytes& stored = m_sectors[sector];
        stored.resize(kSectorSize);
        putBytes(stored, 0, data.subspan(offset));
        while (!stored.empty() && stored.back() == 0)
            stored.pop_back();
        if (stored.empty())
            m_sectors.erase(sector);
    }
}

void BlockStore::describe(Keys& keys)
{
    keys("contents", m_sectors);
    for (const auto& [sector, bytes] : m_sectors) {
        if (bytes.size() > kSectorSize)
            keys.refuse("sector " + std::to_string(sector) + " holds more than 512 bytes");
    }
}

} // namespace Sim
