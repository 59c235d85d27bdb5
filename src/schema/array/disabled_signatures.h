#pragma once

#include "schema/array/logical_drive.h"

namespace Schema {

/// Makes the contents of a logical drive that is about to go unrecognisable to the host, and remembers how to take
/// that back. A cache volume, a drive whose data is not accessible, or one that the host cannot reach by blocks, is
/// left alone.
class DisabledSignatures {
public:
    /// Whether the drive has contents that a host would recognise, and so signatures to disable.
    static bool appliesTo(const LogicalDrive& drive);

    /// The drive must outlive this.
    explicit DisabledSignatures(LogicalDrive& drive);

    /// False when a block that may hold a signature could not be read, or an overwrite reported a failure: the host
    /// might still recognise the contents.
    bool isComplete() const { return m_bootSignature.isComplete && m_gptHeaders.isComplete; }

    /// For a drive that has survived: it must still mount and boot.
    void restore() const;

private:
    LogicalDrive* m_drive;
    LogicalDrive::Marking m_bootSignature;
    LogicalDrive::Marking m_gptHeaders;
};

} // namespace Schema
