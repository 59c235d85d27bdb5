#pragma once

#include "commands/bmic/controller_commands.h"
#include "commands/performance_sample.h"

/// Takes one sample of the controller's performance counters.
class SamplePMSData : public SenseControllerCommand<SamplePMSDataTrait> {
public:
    explicit SamplePMSData(std::uint32_t requestFlags) : SenseControllerCommand(requestFlags) {}

    /// Where the records of the drives lie in `buffer()`, after an execution.
    const PmsSampleLayout& layout() const { return m_layout; }

private:
    bool send(BMICDevice& device) override
    {
        m_maxLogicalDrives = device.getMaxLogicalDrives();
        m_maxPhysicalDrives = device.getMaxPhysicalDrives();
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
