#include "os/transport/bmic_cdb.h"

#include "common/byte_view.h"

using Interface::SysMod::Command::Direction;

namespace Core::SysMod {

BmicCdb makeBmicCdb(Direction direction, std::uint8_t opcode, std::uint16_t index, std::uint32_t parameter,
                    std::size_t count)
{
    constexpr std::uint8_t kBmicRead = 0x26;
    constexpr std::uint8_t kBmicWrite = 0x27;

    BmicCdb cdb{};
    cdb[0] = direction == Direction::In ? kBmicRead : kBmicWrite;
    cdb[1] = static_cast<std::uint8_t>(index);
    Common::storeBigEndian(cdb, 2, 4, parameter);
    cdb[6] = opcode;
    Common::storeBigEndian(cdb, 7, 2, count);
    cdb[9] = static_cast<std::uint8_t>(index >> 8);
    return cdb;
}

} // namespace Core::SysMod
