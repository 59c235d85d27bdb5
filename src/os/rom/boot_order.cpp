#include "os/rom/boot_order.h"

#include "core/process_state.h"
#include "os/rom/ipl_table.h"
#include "os/rom/rom_variables.h"

#include <algorithm>

namespace Core::SysMod::BootOrder {
namespace {

constexpr std::size_t kOrderLength = 16;
constexpr std::uint8_t kEmptyEntry = 0xFF;

struct BootDevices {
    Common::Bytes order; ///< Positions in the IPL table.
    std::vector<IPLTableEntry> iplTable;

    /// A position beyond the table stands for its last entry.
    std::string typeAt(std::size_t position) const
    {
        return iplTable.empty() ? std::string() : iplTable[std::min(position, iplTable.size() - 1)].typeText;
    }
};

std::optional<BootDevices>& loadedDevices()
{
    return processState<std::optional<BootDevices>>();
}

const BootDevices& loadBootDevices()
{
    if (!loadedDevices()) {
        Common::Bytes unreadOrder(kOrderLength);
        unreadOrder[0] = kEmptyEntry;
        loadedDevices() = {readRomVariable(kBootOrderVariable, kOrderLength).value_or(unreadOrder),
                           readSystemIPLTable()};
    }
    return *loadedDevices();
}

} // namespace

std::vector<std::string> getBootDevices()
{
    const BootDevices& devices = loadBootDevices();
    std::vector<std::string> types;
    for (const std::uint8_t position : devices.order) {
        if (position != kEmptyEntry)
            types.push_back(devices.typeAt(position));
    }
    return types;
}

bool setFirstBootDevice(std::string_view type)
{
    const BootDevices& devices = loadBootDevices();
    Common::Bytes order = devices.order;
    const auto chosen = std::find_if(order.begin(), order.end(), [&](std::uint8_t position) {
        return position != kEmptyEntry && devices.typeAt(position) == type;
    });
    if (chosen == order.end())
        return false;

    std::rotate(order.begin(), chosen, chosen + 1);
    loadedDevices().reset();
    return writeRomVariable(kBootOrderVariable, order);
}

} // namespace Core::SysMod::BootOrder
