#pragma once

#include "commands/scsi/scsi_command.h"

/// Reads a block that states its own size, again and again until the size read and the size stated agree.
class ReadSOB : public ScsiCommand {
public:
    /// Little-endian, in whichever order the device sent it. Empty after a failure.
    Common::ByteView getBlock() const { return m_block; }

private:
    bool send(SCSIDevice& device) override;
    bool readUntilSizeHolds(SCSIDevice& device);
    bool read(SCSIDevice& device, std::size_t size);

    Common::Bytes m_block;
};
