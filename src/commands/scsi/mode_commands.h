#pragma once

#include "commands/scsi/scsi_command.h"

#include <map>

/// One mode page, without block descriptors.
class SCSIModeSense : public ScsiReadCommand {
public:
    SCSIModeSense(std::uint8_t pageCode, std::uint8_t subpageCode, std::uint32_t length);
};

/// The current values of all mode pages. Fails when the device has none.
class ModeSense10 : public ScsiReadCommand {
public:
    /// The raw bytes of each page, by its code.
    using Pages = std::map<std::uint8_t, std::string>;

    ModeSense10();

    /// The raw bytes before the first page: the header and the block descriptors.
    const std::string& getHeader() const { return m_header; }
    const Pages& pages() const { return m_pages; }
    Pages::const_iterator pagesBegin() const { return m_pages.begin(); }
    Pages::const_iterator pagesEnd() const { return m_pages.end(); }

private:
    bool send(SCSIDevice& device) override;
    bool interpretReply() override;

    std::string m_header;
    Pages m_pages;
};

class ModeSelect6 : public ScsiWriteCommand {
public:
    explicit ModeSelect6(Common::ByteView parameters);
};

class SCSIModeSelect : public ScsiWriteCommand {
public:
    SCSIModeSelect(Common::ByteView parameters, bool pageFormat, bool savePages);
};
