#include "os/cache/cache_state.h"

#include "core/process_state.h"

namespace Core::SysMod::Cache {
namespace {

struct Shared {
    std::mutex mutex;
    State state;
};

Shared& shared()
{
    return processState<Shared>();
}

} // namespace

DeviceRecord* State::find(const DeviceDescriptor& device)
{
    const auto found = devices.find(getCacheKey(device));
    return found == devices.end() ? nullptr : &found->second;
}

DeviceRecord* State::findActive(const DeviceDescriptor& device)
{
    DeviceRecord* record = enabled ? find(device) : nullptr;
    return record && record->readCacheFlag ? record : nullptr;
}

LockedState::LockedState() : m_lock(shared().mutex), m_state(shared().state) {}

} // namespace Core::SysMod::Cache
