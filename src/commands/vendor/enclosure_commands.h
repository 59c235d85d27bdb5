#pragma once

// What an enclosure says of itself and of the firmware of its parts.

#include "commands/scsi/scsi_command.h"

/// 1032 bytes of an SES page. Its length and generation code come back little-endian.
class ReadEnclosurePage : public ScsiReadCommand {
protected:
    ReadEnclosurePage(std::uint8_t pageCode, std::uint16_t allocationLength);

private:
    bool interpretReply() override;
};

class ReadEnclosureConfigurationDiagnosticPage : public ReadEnclosurePage {
public:
    ReadEnclosureConfigurationDiagnosticPage();

    /// That of the primary subenclosure.
    std::string getProductRevision() const;
};

// A version text numbers the parts of one kind, "(1) 1.20, (2) 1.22", and is empty for a kind that reports none.

/// The versions in the element descriptor page.
class ReadEnclosureSubcomponentVersions2 : public ReadEnclosurePage {
public:
    /// By the position of the element type in the configuration page.
    using Versions = std::array<std::string, 22>;

    ReadEnclosureSubcomponentVersions2();

    Versions formatVersions(Common::ByteView configurationPage) const;
};

/// The versions in the processor's version buffer, whose length at offset 2 comes back little-endian.
class ReadEnclosureSubcomponentVersions : public ScsiReadCommand {
public:
    /// By component type.
    using Versions = std::array<std::string, 7>;

    ReadEnclosureSubcomponentVersions();

    Versions formatVersions() const;

private:
    bool interpretReply() override;
};

class ReadExpanderAsicRevision : public ScsiReadCommand {
public:
    ReadExpanderAsicRevision();

    std::uint32_t revision() const;

private:
    bool interpretReply() override;
};
