#pragma once

#include "schema/array/logical_drive.h"

namespace Schema {

/// Makes the contents of a logical drive that is about to go unrecognisable to the host, and remembers how to take
/// that back. A cache volume, or a drive whose data is not accessible, is left alone. A mark that cannot be made is
/// passed over: it holds up neither the other marks nor the deletion.
class DisabledSignatures {
public:
    /// The drive must outlive this.
    explicit DisabledSignatures(LogicalDrive& drive);

    /// For a drive that has survived: it must still mount and boot.
    void restore() const;

private:
    LogicalDrive* m_drive;
    bool m_hadBootSignature = false;
    LogicalDrive::MarkedBlocks m_gptHeaders;
};

} // namespace Schema
