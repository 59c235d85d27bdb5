// The errors that the controller has logged for a drive.

#include "commands/payloads/physical_drive.h"
#include "sim/bmic/answer.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

using Log = SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG;

constexpr std::size_t kEntrySize = sizeof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY);
constexpr std::size_t kCapacity = sizeof(Log::PhysicalDriveErrorLogEntries) / kEntrySize;

struct ErrorLog {
    Bytes entries; ///< Oldest first.

    void describe(Keys& keys) { keys("errorLog", entries); }
};

/// The log is a ring: once it is full, each error overwrites the oldest.
Outcome senseLog(BmicRequest& request)
{
    const Device* device = request.physicalDrive();
    if (!device || !device->isDisk())
        return rejected("no such disk", kInvalidFieldInCdb);

    const ByteView entries = device->state<ErrorLog>().entries;
    const std::size_t count = entries.size() / kEntrySize;
    Log log{};
    log.bEntrySize = kEntrySize;
    log.wEntryCount = kCapacity;
    log.bNextEntryOffset = count % kCapacity;
    log.dwErrorsLogged = count;
    for (std::size_t error = 0; error < count; ++error) {
        log.PhysicalDriveErrorLogEntries[error % kCapacity] =
            recordFrom<PHYSICAL_DRIVE_ERROR_LOG_ENTRY>(entries.subspan(error * kEntrySize, kEntrySize));
    }
    return request.answerWith(log);
}

const StoredState<Device, ErrorLog> kStored;
const BmicCommands kCommands{{0xA6, Direction::In, senseLog}};

} // namespace
} // namespace Sim
