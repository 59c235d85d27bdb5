#pragma once

#include "commands/bmic/controller_commands.h"
#include "commands/performance_sample.h"

/// Takes one sample of the controller's performance counters.
class SamplePMSData : public SenseControllerCommand<SamplePMSDataTrait> {
public:
    /// The bit of the request that clears the counters once they are sampled.
    static constexpr std::uint32_t kResetCounters = 0x100;

    explicit SamplePMSData(std::uint32_t requestFlags) : SenseControllerCommand(requestFlags) {}

    /// Where the records of the drives lie in `buffer()`, after an execution.
    const PmsSampleLayout& layout() const { return m_layout; }

private:
    bool send(BMICDevice& device) override
    {
        m_maxLogicalDrives = device.getMaxLogicalDrives();
        m_maxPhysicalDrives = device.getMaxPhysicalDrives();

        // Until the length of a sample is known the first one may be sent twice, and a reset with the first would
        // throw away the counters that the caller asked for. So the length is learned from one sample without the
        // reset, whose answer is dropped; the request itself then goes once, at its whole length.
        const std::uint32_t flags = getRequest().parameter;
        if ((flags & kResetCounters) && !device.isBufferSizeProbed(SamplePMSDataTrait::opcode)) {
            setParameter(flags & ~kResetCounters);
            const bool learned = learnBufferSize(device);
            setParameter(flags);
            if (!learned)
                return false; // The request has the failed sample's status; no reset went out.
        }
        return SenseControllerCommand::send(device);
    }

    void convertFromController() override
    {
        const bool useSectionOffsets = getRequest().parameter & SamplePMSDataTrait::kUseSectionOffsets;
        m_layout =
            SamplePMSDataTrait::convertByteOrder(payload(), useSectionOffsets, m_maxLogicalDrives, m_maxPhysicalDrives);
    }

    std::uint16_t m_maxLogicalDrives = 0;
    std::uint16_t m_maxPhysicalDrives = 0;
    PmsSampleLayout m_layout;
};
