#pragma once

#include "common/byte_view.h"
#include "common/sync/thread.h"
#include "core/operation_return.h"

#include <memory>

namespace Schema {
class SEP;
}

namespace Operations {

/// The flashing of one enclosure processor, in steps that a run calls once each.
///
/// Only the thread body, that is `pauseActivity` and `flash`, may run on another thread. The run holds the tree's lock
/// while it waits for that thread, so those two must not walk the tree, ask for a unique identifier other than as an
/// attribute, or send a controller command.
class SEPFlashThreadable : public Common::Synchronization::Threadable {
public:
    /// The job for the method of the SEP's product. The image must outlive it.
    static std::unique_ptr<SEPFlashThreadable> create(std::shared_ptr<Schema::SEP> sep, Common::ByteView image);

    void operator()() override { flash(); }

    // Only below a host bus adapter; on an array controller the run pauses the controller. Failures are ignored.
    void pauseActivity() { switchActivity(true); }
    void resumeActivity() { switchActivity(false); }

    virtual void flash() = 0;

    // For a method that resets the SEP. Both do nothing after a failure other than a flash error.
    virtual void resetSEP() {}
    virtual void rediscover() {}

    const Core::OperationReturn& result() const { return m_result; }
    /// Whether a signal stopped the job before its download, which left the SEP as it was.
    bool isStopped() const { return m_isStopped; }

protected:
    SEPFlashThreadable(std::shared_ptr<Schema::SEP> sep, Common::ByteView image);

    /// Where a signal waits for the flash to end (`FlashHold`): the job then fails with its firmware as it was, and
    /// sends nothing more that could change the SEP.
    bool stopsBeforeTheDownload();

    /// The whole flash of a method without a reset.
    void downloadWhilePaused(std::uint32_t mode, std::uint32_t transferSize);

    Core::OperationReturn m_result;
    const std::shared_ptr<Schema::SEP> m_sep;
    const Common::ByteView m_image;

private:
    void switchActivity(bool pause);

    const bool m_onArrayController;
    bool m_isStopped = false;
};

} // namespace Operations
