#include "os/cache/command_cache.h"

#include "common/containers.h"
#include "os/cache/cache_state.h"
#include "os/ioctl/zciss_records.h"
#include "os/senders.h"
#include "os/transport/zciss.h"

#include <algorithm>

using namespace Core::SysMod;
using namespace Core::SysMod::Cache;

namespace {

struct AllocationLengthField {
    std::size_t cdbLength;
    std::size_t offset;
    std::size_t width;
};
constexpr AllocationLengthField kAllocationLengthFields[] = {{6, 4, 1}, {10, 7, 2}, {12, 6, 4}, {16, 10, 4}};

/// ATA PASS-THROUGH (12) and (16) keep taskfile registers where other commands keep their allocation length: the
/// LBA, the device and, in the short form, the ATA command itself.
constexpr std::uint8_t kAtaPassThroughOpcodes[] = {0xA1, 0x85};

/// What differs between the two protocols that are cached.
struct Bmic {
    static constexpr auto answers = &DeviceRecord::bmicAnswers;
    static constexpr auto send = sendBMICCommand;

    static std::uint32_t blockCount(const BMICRequest& request) { return request.blockCount; }
    static BmicKey key(const DeviceDescriptor&, const BMICRequest& request)
    {
        return {request.opcode, request.parameter, request.index};
    }
};

struct Scsi {
    static constexpr auto answers = &DeviceRecord::scsiAnswers;
    static constexpr auto send = sendSCSICommand;

    static std::uint32_t blockCount(const SCSIRequest&) { return 0; }

    /// Requests that differ only in how much they ask for share an answer. An ATA pass-through shares only with the
    /// same taskfile.
    static ScsiKey key(const DeviceDescriptor& device, const SCSIRequest& request)
    {
        Common::Bytes cdb(request.cdb.begin(), request.cdb.end());
        const bool carriesTaskfile = !cdb.empty() && Common::contains(kAtaPassThroughOpcodes, cdb[0]);
        for (const AllocationLengthField& field : kAllocationLengthFields) {
            if (field.cdbLength == cdb.size() && !carriesTaskfile)
                Common::storeBigEndian(cdb, field.offset, field.width, 0);
        }
        return {splitDescriptor(device).address, std::move(cdb)};
    }
};

template <typename Protocol, typename Request>
bool replay(const DeviceDescriptor& device, Request& request)
{
    const LockedState state;
    const DeviceRecord* record = state->findActive(device);
    if (!record)
        return false;
    const auto found = (record->*Protocol::answers).find(Protocol::key(device, request));
    if (found == (record->*Protocol::answers).end())
        return false;

    const Answer& answer = found->second;
    if (answer.data.size() < request.buffer.size() || answer.sense.size() != request.sense.size() ||
        answer.blockCount != Protocol::blockCount(request))
        return false;

    // A shorter request gets what the controller would say: it had more data than there was room for.
    const bool isWhole = answer.data.size() == request.buffer.size();
    Common::storeBytes(request.buffer, 0, answer.data);
    Common::storeBytes(request.sense, 0, isWhole ? answer.sense : Common::Bytes(answer.sense.size()));
    request.lowLevelStatus = 0;
    request.scsiStatus = 0;
    request.commandStatus = isWhole ? answer.commandStatus : Zciss::kCommandDataOverrun;
    return true;
}

template <typename Protocol, typename Request>
void remember(const DeviceDescriptor& device, const Request& request)
{
    if (const LockedState state; DeviceRecord* record = state->findActive(device)) {
        (record->*Protocol::answers)[Protocol::key(device, request)] = {{request.buffer.begin(), request.buffer.end()},
                                                                        {request.sense.begin(), request.sense.end()},
                                                                        Protocol::blockCount(request),
                                                                        request.commandStatus};
    }
}

template <typename Protocol, typename Request>
bool sendThroughCache(const DeviceDescriptor& device, Request& request, bool bypass, bool noUpdate)
{
    if (request.direction != Direction::In) {
        if (!isSendHeld())
            invalidateDeviceCache(device);
        return Protocol::send(device, request);
    }
    if (!bypass && replay<Protocol>(device, request))
        return true;

    // A remembered failure, such as a unit attention, would meet every retry.
    const bool delivered = Protocol::send(device, request);
    if (delivered && !bypass && !noUpdate && isCommandDone(request.commandStatus, request.scsiStatus))
        remember<Protocol>(device, request);
    return delivered;
}

} // namespace

bool cachedSendBMIC(const DeviceDescriptor& controller, BMICRequest& request, bool bypass, bool noUpdate)
{
    return sendThroughCache<Bmic>(controller, request, bypass, noUpdate);
}

bool cachedSendSCSI(const DeviceDescriptor& device, SCSIRequest& request, bool bypass, bool noUpdate)
{
    return sendThroughCache<Scsi>(device, request, bypass, noUpdate);
}

bool isCommandCacheEnabled()
{
    return LockedState()->enabled;
}

void setCommandCacheEnabled(bool enabled)
{
    const LockedState state;
    if (state->enabled != enabled)
        state->devices.clear();
    state->enabled = enabled;
    if (!enabled)
        state->defaultFlag = false;
}

bool getDefaultCacheFlag()
{
    return LockedState()->defaultFlag;
}

void setDefaultCacheFlag(bool flag)
{
    LockedState()->defaultFlag = flag;
}

void addDeviceToCache(const DeviceDescriptor& device)
{
    const LockedState state;
    if (const auto [entry, isNew] = state->devices.try_emplace(getCacheKey(device)); isNew)
        entry->second.readCacheFlag = state->defaultFlag;
}

bool isDeviceCached(const DeviceDescriptor& device)
{
    return LockedState()->find(device) != nullptr;
}

bool isDeviceCacheEnabled(const DeviceDescriptor& device)
{
    const LockedState state;
    const DeviceRecord* record = state->find(device);
    return record && record->readCacheFlag;
}

bool hasCachedCommands(const DeviceDescriptor& device)
{
    const LockedState state;
    const DeviceRecord* record = state->find(device);
    return record && !(record->bmicAnswers.empty() && record->scsiAnswers.empty());
}

void setDeviceCacheFlag(const DeviceDescriptor& device, bool flag)
{
    if (const LockedState state; DeviceRecord* record = state->find(device)) {
        if (!flag)
            record->forgetAnswers();
        record->readCacheFlag = flag;
    }
}

void invalidateDeviceCache(const DeviceDescriptor& device)
{
    if (const LockedState state; DeviceRecord* record = state->findActive(device))
        record->forgetAnswers();
}

void clearDeviceReadCaches(const DeviceDescriptor& device)
{
    if (const LockedState state; DeviceRecord* record = state->find(device))
        record->forgetAnswers();
}

void resetAdapterCache()
{
    LockedState()->adapters.reset();
}
