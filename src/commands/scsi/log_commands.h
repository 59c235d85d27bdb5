#pragma once

#include "commands/scsi/scsi_command.h"

class SCSILogSelect : public ScsiWriteCommand {
public:
    struct Options {
        std::uint8_t pageCode = 0;
        std::uint8_t subpageCode = 0;
        bool parameterCodeReset = false;
        bool saveParameters = false;
        std::uint8_t pageControl = 0;
    };

    /// With a page or subpage code the device is told of no parameters, so it resets that page.
    SCSILogSelect(Common::ByteView parameters, const Options& options);
};

/// Reads the list of a drive's log pages.
class LogPageList : public ScsiReadCommand {
public:
    /// Page p is bit (p mod 8) of byte p / 8.
    const std::array<std::uint8_t, 32>& bitmap() const { return m_bitmap; }
    bool supports(std::uint8_t pageCode) const { return m_bitmap[pageCode / 8] >> pageCode % 8 & 1; }

protected:
    using ScsiReadCommand::ScsiReadCommand;

private:
    bool interpretReply() override;

    std::array<std::uint8_t, 32> m_bitmap{};
};

class ReadSupportedLogPages : public LogPageList {
public:
    ReadSupportedLogPages();
};

class ReadNVMESupportedLogPages : public LogPageList {
public:
    ReadNVMESupportedLogPages();
};

/// The wear-level log. Its 16-bit field at 21 and its 64-bit fields at 36 and 44 come back little-endian.
class ReadWLLPage : public ScsiReadCommand {
public:
    ReadWLLPage();

private:
    bool interpretReply() override;
};

/// The informational exceptions log, from its first parameter.
class ReadWLLSmartPageParam0 : public ScsiReadCommand {
public:
    ReadWLLSmartPageParam0();
};

/// The same log, from parameter 4.
class ReadWLLSmartPageParam4 : public ScsiReadCommand {
public:
    ReadWLLSmartPageParam4();
};
