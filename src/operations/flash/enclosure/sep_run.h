#pragma once

#include "core/device_queries.h"
#include "operations/flash/enclosure/products.h"
#include "operations/flash/enclosure/sep_jobs.h"

namespace Operations {

/// Flashes one enclosure processor on the calling thread. Its product must be flashable.
Core::OperationReturn flashOneSEP(const std::shared_ptr<Schema::SEP>& sep, Common::ByteView image, bool reset);

/// Flashes several enclosure processors of one controller or host bus adapter, resets them, and looks for them again.
///
/// Every SEP gets its download, whatever becomes of the others. But once one has failed in a way that rules out a
/// reset, no further SEP is reset. A SEP whose job a signal stopped before its download (`FlashHold`) is left as it
/// was: it rules out no reset of the others, and is not reset itself.
class SEPFlashRun {
public:
    struct Plan {
        FlashProductInfo product;
        bool reset = true;
        bool waitsBeforeReset = false;
        std::uint64_t rescanDelay = 0; ///< In milliseconds.
    };

    SEPFlashRun(Core::Device& adapter, const Core::Devices<Schema::SEP>& seps, Common::ByteView image,
                const Plan& plan);

    /// Each SEP is back from its reset before the next one is begun.
    void runSerially();

    /// Downloads on `batchSize` threads at a time, or on all at once for 0, then resets all together.
    void runInParallel(std::size_t batchSize);

    /// The results of the jobs that have not succeeded, in their order.
    Core::ResultList failures() const;

private:
    using Job = std::unique_ptr<SEPFlashThreadable>;

    bool isResetRequired(const Core::ResultList& failures) const;
    /// As `failures`, less the jobs that a signal stopped before their download.
    Core::ResultList failedDownloads() const;
    void finish(std::span<const Job> jobs, const Core::ResultList& failures);
    void rescan();

    Core::Device& m_adapter;
    Plan m_plan;
    std::vector<Job> m_jobs;
};

} // namespace Operations
