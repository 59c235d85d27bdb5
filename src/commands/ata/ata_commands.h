#pragma once

#include "commands/ata/ata_command.h"
#include "common/byte_view.h"

class ATAIdentify : public ATACommand {
public:
    ATAIdentify();

    /// After a successful execution the serial number, firmware revision, model and world wide name stand in reading
    /// order. Numbers stay little-endian.
    Common::ByteView reply() const { return m_reply; }

private:
    void postProcess() override;

    std::array<std::uint8_t, 512> m_reply{};
};

class ATARequestSense : public ATACommand {
public:
    ATARequestSense();
};

class ATAReadLogExt : public ATACommand {
public:
    /// `buffer` stays the caller's. A page count of 0 stands for as many pages as it takes.
    ATAReadLogExt(std::uint8_t logAddress, std::uint8_t page, std::uint8_t pageCount, std::span<std::uint8_t> buffer);
};

// With `unrestricted`, a drive whose sanitize operation has failed may be returned to use without another.

/// One pass of zeros.
class ATASanitizeOverwrite : public ATACommand {
public:
    explicit ATASanitizeOverwrite(bool unrestricted);
};

class ATASanitizeCryptoScramble : public ATACommand {
public:
    explicit ATASanitizeCryptoScramble(bool unrestricted);
};

class ATASanitizeBlockErase : public ATACommand {
public:
    explicit ATASanitizeBlockErase(bool unrestricted);
};

class ATAGetSanitizeStatus : public ATACommand {
public:
    ATAGetSanitizeStatus();
};

class ATAClearFailedSanitize : public ATACommand {
public:
    ATAClearFailedSanitize();
};
