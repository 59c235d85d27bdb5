#pragma once

#include <cstdint>

/// What the caller of a BMIC, SCSI or ATA command may choose before executing it.
class CommandSettings {
public:
    /// The answer may come from the read cache, but is not stored there.
    void setNoCacheUpdate(bool noUpdate) { m_noCacheUpdate = noUpdate; }
    bool getNoCacheUpdate() const { return m_noCacheUpdate; }

    /// The read cache is neither consulted nor filled.
    void setCacheBypass(bool bypass) { m_cacheBypass = bypass; }
    bool getCacheBypass() const { return m_cacheBypass; }

    /// In seconds. 0 names none: the command waits as long as the driver lets a command wait by default.
    void setTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    std::uint32_t getTimeout() const { return m_timeout; }

private:
    bool m_noCacheUpdate = false;
    bool m_cacheBypass = false;
    std::uint32_t m_timeout = 0;
};
