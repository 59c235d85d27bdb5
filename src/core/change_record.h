#pragma once

// What this run has changed on its devices, so that an error that ends it can say what was made.

#include "core/fwd.h"
#include "core/operation_return.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

/// A change that a write operation left on a device.
struct MadeChange {
    std::string operation;
    /// A copy of the device that the operation acted on, as it was before: its attributes, without its tree.
    DevicePtr device;
    /// The devices above it then, the nearest first.
    DeviceList ancestors;
    /// A success; else a failure that came after the operation's change was made, or that cut the change short.
    OperationReturn result;
    /// The run was stopped while the operation was under way: its result is not known.
    bool isCutShort = false;
};

/// Fed in one place: Device::PerformOperation opens a write for each write operation, and the commands note each
/// command of theirs that carried data to a device and succeeded. A write operation made a change where one of its
/// own commands did, or where its result says that the change was made. One that only builds in memory (an array
/// before its first logical drive) or only checks a password changes nothing.
///
/// A write operation performed by another belongs to it: once the outer one succeeds, it stands for the changes of
/// the inner ones; where it fails, their changes stay on the record beside its own. The tool performs its writes on
/// one thread.
class ChangeRecord {
public:
    /// Held while a write operation is performed.
    class Write {
    public:
        Write(const Device& device, std::string_view operation);
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;
        /// A write that was never finished made no change of its own.
        ~Write();

        void finish(const OperationReturn& result);

    private:
        bool m_isOpen = true;
    };

    /// While one lives, the commands that are sent carry only what the device holds already, such as a block that
    /// was sensed and goes back unchanged, or a password to check. `applies` false makes it stand aside.
    class Unchanging {
    public:
        explicit Unchanging(bool applies = true);
        Unchanging(const Unchanging&) = delete;
        Unchanging& operator=(const Unchanging&) = delete;
        ~Unchanging();

    private:
        bool m_applies;
    };

    /// What the write in progress had changed when it was made. Where each command that changed a device after it
    /// has been reversed by another, such as a mark taken off again once the work that it guarded failed, the write
    /// goes back to it.
    class Checkpoint {
    public:
        Checkpoint();
        void takeBack() const;

    private:
        std::size_t m_openWrites = 0;
        unsigned m_sentData = 0;
        std::size_t m_changes = 0;
    };

    /// A command that carries data is about to go: the device may change, however the command ends, so a signal from
    /// here on waits for the run to say what it changed (common/sync/stop_after_change.h).
    void noteSending();

    /// A command delivered data and the device took it.
    void noteSentData();

    /// The write operation in progress has taken back all that it changed, its inner operations' changes included.
    void noteUndone();

    /// The write operation in progress changed `device` as a whole `operation` on it would have, and could not take
    /// that back: the boot volume settings of a controller, where the deletion that cleared them failed and giving
    /// them back failed too. It stands on the record as an inner operation's change.
    void noteChangeLeft(const Device& device, std::string_view operation);

    /// In the order in which the operations ended.
    std::vector<MadeChange> changes() const;
    bool isEmpty() const;

    /// Whether a write in progress has changed a device, itself or through an inner write, and not yet ended: the run
    /// cannot say yet what it changed.
    bool isChanging() const;

    /// The write operation in progress changes logical drives one after another: these have taken the change, and
    /// these have yet to. A signal that cuts it short names them, as a failure of the next one would.
    void noteLogicalDrivesSoFar(std::span<const std::uint16_t> changed, std::span<const std::uint16_t> unchanged);

    /// Ends every write in progress as one that failed, for a run that stops before they end: a write that had changed
    /// its device stands on the record as a change made in part.
    void cutShortOpenWrites();

private:
    struct OpenWrite {
        std::string operation;
        DevicePtr device;
        DeviceList ancestors;
        std::size_t firstChange = 0;                ///< The changes from here on are those of the inner operations.
        unsigned sentData = 0;                      ///< The commands of its own that changed the device.
        std::vector<std::uint16_t> changedDrives;   ///< Logical drives that it has changed, where it goes one by one.
        std::vector<std::uint16_t> unchangedDrives; ///< Those that it has yet to change then.
    };

    void open(const Device& device, std::string_view operation);
    bool isEmptyOfOpenWrites() const;
    void close(const OperationReturn* result, bool isCutShort = false);

    mutable std::mutex m_mutex;
    std::vector<OpenWrite> m_open;
    std::vector<MadeChange> m_changes;
    unsigned m_unchanging = 0;
};

/// The record of this process, emptied by resetProcessState().
ChangeRecord& changesOfThisRun();

} // namespace Core
