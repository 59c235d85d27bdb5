#include "sim/firmware/request.h"

#include <algorithm>

namespace Sim {

Target targetOf(const Device& device)
{
    switch (device.kind) {
    case DeviceKind::Disk:
        return kDisk;
    case DeviceKind::Tape:
        return kTape;
    case DeviceKind::Sep:
        return kSep;
    case DeviceKind::Expander:
        return kExpander;
    case DeviceKind::ExternalController:
        return kExternalController;
    }
    return kDisk;
}

Outcome Request::answer(ByteView bytes)
{
    putBytes(data, 0, bytes);
    answered = std::min(bytes.size(), data.size());
    return good();
}

} // namespace Sim
