// The buffer in which the older enclosure processors list the firmware versions of the enclosure's components.

#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

struct Components {
    static constexpr std::string_view kKey = "components";

    /// For each component type, by its code, the version of each component.
    std::vector<std::vector<std::string>> versions;

    /// An expander card keeps the revision of its chip in that buffer instead.
    std::optional<std::uint8_t> asicRevision;

    void describe(Keys& keys)
    {
        keys("versions", versions);
        keys("asicRevision", asicRevision);
    }
};

const StoredState<Device, Components> kStored;

constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kVersionBuffer = 0xD0;

constexpr std::size_t kHeaderSize = 4;
constexpr std::uint8_t kVersionTag = 0x10;
constexpr std::size_t kVersionSize = 4;

// The chip's descriptor: its id, and the revision in the low byte of a big-endian word.
constexpr std::size_t kAsicDescriptor = 12;
constexpr std::uint8_t kAsicDescriptorId = 0x11;
constexpr std::size_t kAsicRevisionWord = 20;

Outcome readAsicRevision(ScsiRequest& request, std::uint8_t revision)
{
    Bytes buffer(kAsicRevisionWord + 4);
    putBig(buffer, 2, 2, buffer.size() - kHeaderSize);
    buffer[kAsicDescriptor] = kAsicDescriptorId;
    putBig(buffer, kAsicRevisionWord, 4, revision);
    return request.answer(buffer);
}

Outcome readVersions(ScsiRequest& request)
{
    const auto& components = request.unit.device->state<Components>();
    if (components.asicRevision)
        return readAsicRevision(request, *components.asicRevision);

    const auto& types = components.versions;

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
