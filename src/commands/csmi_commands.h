#pragma once

#include "commands/transport/csmi_device.h"

/// A request to a device behind a CSMI driver. It keeps no status beyond its result.
class CSMICommand {
public:
    virtual ~CSMICommand() = default;

    [[nodiscard]] virtual bool execute(CSMIDevice& device) = 0;
};

class CSMIPauseResumeActivity : public CSMICommand {
public:
    explicit CSMIPauseResumeActivity(bool pause) : m_pause(pause) {}

    bool execute(CSMIDevice& device) override { return device.sendCSMICommand(m_pause); }

private:
    bool m_pause;
};
