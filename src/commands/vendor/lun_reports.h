#pragma once

// What an array controller says of the units behind it.

#include "commands/scsi/scsi_command.h"

/// Has the controller look for devices again.
class CISSScan : public ScsiWriteCommand {
public:
    CISSScan();
};

/// Asks for the length of a list, then for the list. Fails when the controller answers in another format.
class LunReport : public ScsiCommand {
public:
    /// Each entry begins with the 8-byte address of its unit.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

protected:
    LunReport(std::uint8_t opcode, std::uint8_t format, std::size_t keptBytes)
        : m_opcode(opcode), m_format(format), m_keptBytes(keptBytes)
    {}

private:
    bool send(SCSIDevice& device) override;
    bool read(SCSIDevice& device, Common::Bytes& reply);
    void addEntry(Common::ByteView entry);

    std::uint8_t m_opcode;
    std::uint8_t m_format;
    std::size_t m_keptBytes;
    std::vector<Common::Bytes> m_entries;
};

/// Keeps only the addresses, in either format.
class ReportLogicalLuns : public LunReport {
public:
    explicit ReportLogicalLuns(std::uint8_t extendedFlag = 0);
};

/// Entries of 24 bytes.
class ReportLogicalLunsEx : public LunReport {
public:
    ReportLogicalLunsEx();
};

/// Entries of 24 bytes.
class ReportPhysicalLunsType2 : public LunReport {
public:
    ReportPhysicalLunsType2();
};
