#include "operations/flash/enclosure/sep_run.h"

#include "commands/vendor/lun_reports.h"
#include "common/debug_log.h"
#include "common/timing.h"
#include "interface/vocabulary.h"
#include "operations/flash/enclosure/firmware_gates.h"
#include "operations/flash/enclosure/sep_download.h"
#include "operations/flash/flash_log.h"
#include "schema/controller/array_controller.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;
using Common::DebugLog;
using Common::Synchronization::Thread;

namespace Operations {
namespace {

// In milliseconds
constexpr std::uint32_t kDelayBeforeDelicateReset = 2000;
constexpr std::uint32_t kRestartOfSingleSEP = 135000;

/// A signal that comes once a download has begun waits through this too: the activation has been sent, and only the
/// search that follows the restart tells whether the processor came back with its new firmware, which is what the
/// flash is to say; the controller's work is resumed only after it, so that it does not meet a processor that is
/// still restarting.
void waitForRestart(std::uint64_t milliseconds)
{
    DebugLog::write(kFlashLog, "Waiting for the SEP to come back online after reset");
    Common::sleepMilliseconds(milliseconds);
}

bool noticesDevicesByItself(const Schema::ArrayController& controller)
{
    return controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                           {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN,
                                            ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL,
                                            ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK});
}

} // namespace

Core::OperationReturn flashOneSEP(const std::shared_ptr<Schema::SEP>& sep, Common::ByteView image, bool reset)
{
    DebugLog::write(kFlashLog, "Flash started");
    const auto job = SEPFlashThreadable::create(sep, image);
    job->pauseActivity();
    job->flash();
    if (reset && isModeEFFlashable(*sep)) {
        job->resetSEP();
        if ((job->result() && !isBehindHostBusAdapter(*sep)) || isFlashError(job->result())) {
            waitForRestart(kRestartOfSingleSEP);
            job->rediscover();
        }
    }
    job->resumeActivity();
    return job->result();
}

SEPFlashRun::SEPFlashRun(Core::Device& adapter, const Core::Devices<Schema::SEP>& seps, Common::ByteView image,
                         const Plan& plan)
    : m_adapter(adapter), m_plan(plan)
{
    for (const auto& sep : seps)
        m_jobs.push_back(SEPFlashThreadable::create(sep, image));
}

void SEPFlashRun::runSerially()
{
    DebugLog::write(kFlashLog, "Serial flash started");
    Core::ResultList latestFailure;
    for (const Job& job : m_jobs) {
        job->pauseActivity();
        job->flash();
        if (!job->result() && !job->isStopped())
            latestFailure = {job->result()};
        finish({&job, 1}, latestFailure);
    }
}

void SEPFlashRun::runInParallel(std::size_t batchSize)
{
    DebugLog::write(kFlashLog, "Parallel flash started");
    Common::Synchronization::ThreadGroup batch;
    for (std::size_t started = 1; const Job& job : m_jobs) {
        // A job that gets no thread of its own must not be left unflashed, yet counting as a success.
        const auto thread = std::make_shared<Thread>();
        if (thread->start(*job))
            batch.add(thread);
        else
            (*job)();

        if (batchSize != 0 && started++ % batchSize == 0) {
            batch.joinAll();
            batch.clear();
        }
    }
    batch.joinAll();
    finish(m_jobs, failedDownloads());
}

Core::ResultList SEPFlashRun::failures() const
{
    Core::ResultList results;
    for (const Job& job : m_jobs) {
        if (!job->result())
            results.push_back(job->result());
    }
    return results;
}

Core::ResultList SEPFlashRun::failedDownloads() const
{
    Core::ResultList results;
    for (const Job& job : m_jobs) {
        if (!job->result() && !job->isStopped())
            results.push_back(job->result());
    }
    return results;
}

bool SEPFlashRun::isResetRequired(const Core::ResultList& failures) const
{
    if (!m_plan.reset || m_plan.product.method != FlashMethod::ModeEF)
        return false;
    return failures.empty() || (m_plan.product.resetAfterFlashError && std::ranges::all_of(failures, isFlashError));
}

/// All that follows the download of these jobs.
void SEPFlashRun::finish(std::span<const Job> jobs, const Core::ResultList& failures)
{
    if (!isResetRequired(failures) || std::ranges::all_of(jobs, &SEPFlashThreadable::isStopped)) {
        for (const Job& job : jobs)
            job->resumeActivity();
        return;
    }

    if (m_plan.waitsBeforeReset)
        Common::sleepMilliseconds(kDelayBeforeDelicateReset);
    for (const Job& job : jobs) {
        job->resetSEP();
        job->resumeActivity();
    }
    waitForRestart(m_plan.rescanDelay);
    rescan();
    for (const Job& job : jobs)
        job->rediscover();
}

void SEPFlashRun::rescan()
{
    auto* const controller = dynamic_cast<Schema::ArrayController*>(&m_adapter);
    if (!controller || noticesDevicesByItself(*controller))
        return;

    // If the scan fails and that matters, the rediscovery says so.
    DebugLog::write(kFlashLog, "Scanning for the devices");
    static_cast<void>(CISSScan().execute(*controller));
    DebugLog::write(kFlashLog, "Scan completed");
}

} // namespace Operations
