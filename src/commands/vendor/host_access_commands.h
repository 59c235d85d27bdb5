#pragma once

// The hosts that an external array knows, and their access to it. What the fields mean is the array's affair.

#include "commands/scsi/scsi_command.h"

#include <map>

struct HostAttributeRecord {
    std::uint8_t firstByte = 0;
    std::uint8_t secondByte = 0; ///< Only reported.
    std::array<std::uint8_t, 8> shortField{};
    std::array<std::uint8_t, 16> longField{};
    std::array<std::uint8_t, 4> trailer{}; ///< Only reported.
    bool flag = false;                     ///< Only sent.
};

struct AccessControlRecord {
    std::array<std::uint8_t, 8> firstField{};
    std::array<std::uint8_t, 8> secondField{};
    std::uint8_t flag = 0;
};

/// A report of ACCESS CONTROL IN. Its records are those that arrived whole.
class AccessControlReport : public ScsiReadCommand {
public:
    /// Its first 8 bytes count.
    void setManagementKey(std::string_view key);

protected:
    AccessControlReport(std::uint8_t serviceAction, std::size_t length);
};

class ReportHostAttributes : public AccessControlReport {
public:
    ReportHostAttributes();

    /// The number in the header, which MaintainHostAttributes takes back.
    std::uint32_t generation() const;
    std::vector<HostAttributeRecord> records() const;
};

class ReportHostModes : public AccessControlReport {
public:
    ReportHostModes();

    std::uint32_t generation() const;

    /// The name of each mode, by its number.
    std::map<std::uint8_t, std::string> modes() const;
};

class SSP1ReportACL : public AccessControlReport {
public:
    SSP1ReportACL();

    bool flag() const { return reply().bit(1, 0); }
    std::vector<AccessControlRecord> records() const;

private:
    bool interpretReply() override;
};

/// The array takes at most 127 records; the room for any further ones is sent as zeros.
class MaintainHostAttributes : public ScsiWriteCommand {
public:
    MaintainHostAttributes(const std::vector<HostAttributeRecord>& records, std::string_view secondKey,
                           std::uint32_t generation);

    /// Its first 8 bytes count, as do those of the second key.
    void setManagementKey(std::string_view key);
};
