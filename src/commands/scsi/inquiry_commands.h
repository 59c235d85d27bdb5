#pragma once

#include "commands/scsi/scsi_command.h"

/// Standard inquiry data. Only the low byte of `length` reaches the device as the allocation length.
class SCSIIdentify : public ScsiReadCommand {
public:
    explicit SCSIIdentify(std::uint32_t length);
};

class ReportStandardInquiry : public SCSIIdentify {
public:
    ReportStandardInquiry() : SCSIIdentify(95) {}
};

/// A page of vital product data. Only the low byte of `length` reaches the device as the allocation length.
class SCSIReadVPDPage : public ScsiReadCommand {
public:
    SCSIReadVPDPage(std::uint8_t pageCode, std::uint32_t length);
};

/// The unit's serial number.
class VPDPage80 : public SCSIReadVPDPage {
public:
    VPDPage80() : SCSIReadVPDPage(0x80, 255) {}
};

/// The extended inquiry data.
class VPDPage86 : public SCSIReadVPDPage {
public:
    VPDPage86() : SCSIReadVPDPage(0x86, 64) {}
};

class VPDPageD0 : public SCSIReadVPDPage {
public:
    VPDPageD0() : SCSIReadVPDPage(0xD0, 60) {}
};

/// One designator of the device identification page.
struct DEVICE_IDENTIFICATION {
    std::uint8_t bCodeSet = 0;
    std::uint8_t bIdentifierType = 0;
    std::uint8_t bAssociation = 0;
    std::uint8_t bIdentifierLength = 0;
    std::string bIdentifier; ///< Raw bytes.
};

/// The device identification page. It yields the designators that arrived whole; none when another page came back.
class VPDPage83 : public SCSIReadVPDPage {
public:
    VPDPage83();

    auto begin() const { return m_designators.begin(); }
    auto end() const { return m_designators.end(); }

protected:
    bool send(SCSIDevice& device) override;
    bool interpretReply() override;

private:
    std::vector<DEVICE_IDENTIFICATION> m_designators;
};

/// Fails for a volume without a 16-byte NAA 6 designator.
class VolumeIdentification : public VPDPage83 {
public:
    /// That designator, then the maker's own 4-byte one, or zeros.
    const std::array<std::uint8_t, 20>& identity() const { return m_identity; }

private:
    bool send(SCSIDevice& device) override;
    void collectIdentity();

    std::array<std::uint8_t, 20> m_identity{};
};
