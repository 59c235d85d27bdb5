#pragma once

#include "common/byte_view.h"
#include "os/discovery/device_lists.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

/// What the command cache and the discovery cache remember. Only they use it.
namespace Core::SysMod::Cache {

struct Answer {
    Common::Bytes data;
    Common::Bytes sense;
    std::uint32_t blockCount = 0;
    std::uint16_t commandStatus = 0;
};

/// Opcode, parameter and index.
using BmicKey = std::tuple<std::uint8_t, std::uint32_t, std::uint16_t>;

/// The address of the device, and the CDB without its allocation length.
using ScsiKey = std::pair<std::string, Common::Bytes>;

struct DeviceRecord {
    bool readCacheFlag = false;
    std::map<BmicKey, Answer> bmicAnswers;
    std::map<ScsiKey, Answer> scsiAnswers;
    std::optional<DevicesByType> physicalDevices;
    std::optional<LogicalDevices> logicalDevices;
    std::optional<DescriptorList> blockDevices;

    void forgetAnswers()
    {
        bmicAnswers.clear();
        scsiAnswers.clear();
    }
};

struct State {
    bool enabled = false;
    bool defaultFlag = false;
    std::map<std::string, DeviceRecord> devices; ///< By cache key.
    std::optional<StorageAdapters> adapters;

    /// Null for a device that has not been entered.
    DeviceRecord* find(const DeviceDescriptor& device);

    /// Null unless the device takes part in caching.
    DeviceRecord* findActive(const DeviceDescriptor& device);
};

/// The state of the process, locked for the lifetime of this object. Never keep one across a call to a device.
class LockedState {
public:
    LockedState();

    State* operator->() const { return &m_state; }

private:
    std::lock_guard<std::mutex> m_lock;
    State& m_state;
};

} // namespace Core::SysMod::Cache
