#pragma once

// Capacity, and reading and writing blocks. Lengths are in bytes; the 10-byte commands take blocks to be 512 of them.

#include "commands/scsi/scsi_command.h"

class SCSIReadCapacity10 : public ScsiReadCommand {
public:
    explicit SCSIReadCapacity10(std::uint32_t lba = 0);

    std::uint32_t lastLba() const { return reply().le32(0); }
    std::uint32_t blockLength() const { return reply().le32(4); }

private:
    bool interpretReply() override;
};

class SCSIReadCapacity16 : public ScsiReadCommand {
public:
    explicit SCSIReadCapacity16(std::uint64_t lba = 0);

    std::uint64_t lastLba() const { return reply().le64(0); }
    std::uint32_t blockLength() const { return reply().le32(8); }

private:
    bool interpretReply() override;
};

class SCSIRead10 : public ScsiReadCommand {
public:
    SCSIRead10(std::uint32_t lba, std::uint32_t length);
};

class SCSIWrite10 : public ScsiWriteCommand {
public:
    SCSIWrite10(std::uint32_t lba, Common::ByteView blocks);
};

/// Fails unsent when the block size is 0.
class SCSIRead16 : public ScsiReadCommand {
public:
    SCSIRead16(std::uint64_t lba, std::uint32_t length, std::uint16_t blockSize);
};

/// Fails unsent when the block size is 0.
class SCSIWrite16 : public ScsiWriteCommand {
public:
    SCSIWrite16(std::uint64_t lba, Common::ByteView blocks, std::uint16_t blockSize);
};
