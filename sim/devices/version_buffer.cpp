// The buffer in which the older enclosure processors list the firmware versions of the enclosure's components.

#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

struct Components {
    static constexpr std::string_view kKey = "components";

    /// For each component type, by its code, the version of each component.
    std::vector<std::vector<std::string>> versions;

    void describe(Keys& keys) { keys("versions", versions); }
};

const StoredState<Device, Components> kStored;

constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kVersionBuffer = 0xD0;

constexpr std::size_t kHeaderSize = 4;
constexpr std::uint8_t kVersionTag = 0x10;
constexpr std::size_t kVersionSize = 4;

Outcome readVersions(ScsiRequest& request)
{
    const auto& types = request.unit.device->state<Components>().versions;

    Bytes buffer(kHeaderSize);
    for (std::size_t type = 0; type < types.size(); ++type) {
        for (const std::string& version : types[type]) {
            buffer.insert(buffer.end(), {kVersionTag, 0, static_cast<std::uint8_t>(type), 0});
            buffer.resize(buffer.size() + kVersionSize);
            putText(buffer, buffer.size() - kVersionSize, kVersionSize, version);
        }
    }
    putBig(buffer, 2, 2, buffer.size() - kHeaderSize);
    return request.answer(buffer);
}

const ScsiCommands kCommands{
    {kReadBuffer, Direction::In, readVersions, 0, cdbByteIs<2, kVersionBuffer>, kSep},
};

} // namespace
} // namespace Sim
