// The steps of ReadPhysicalDriveInfo, each of which publishes one group of attributes on the drive.
#pragma once

#include "commands/payloads/physical_drive.h"
#include "commands/payloads/physical_drive_flags.h"
#include "common/byte_view.h"
#include "schema/drive/physical_drive.h"

class Sanitize;

namespace Operations::DriveInfo {

/// What one run works with.
struct Reading {
    Schema::PhysicalDrive& drive;
    Core::Device& controller;
    const PHYSICAL_DRIVE_STATUS& identity; ///< Zero wherever the controller answered nothing.
};

/// A fixed-width member of the identify data.
template <typename Member>
Common::ByteView viewOf(const Member& member)
{
    return Common::bytesOf(member);
}

// capacity.cpp

/// After publishLocation.
void publishCapacity(const Reading& reading);

// identity.cpp

void publishIdentity(const Reading& reading);
void publishFirmwareCheck(const Reading& reading);
void publishWriteBufferModes(const Reading& reading);
void publishReservedInfoSector(Schema::PhysicalDrive& drive);

// paths.cpp

void publishMultiDomainPaths(const Reading& reading);

// exposure.cpp

void publishHbaExposure(const Reading& reading);

/// After publishHbaExposure.
void publishBootTarget(const Reading& reading);

// security.cpp

void publishAuthentication(const Reading& reading);
void publishEncryption(const Reading& reading);
void publishSanitizeSupport(const Reading& reading, const Sanitize& sanitize);

// status.cpp

void publishStatus(const Reading& reading, Sanitize& sanitize);
void publishFailedStatus(const Reading& reading);

// health.cpp

void publishTemperatures(const Reading& reading);
void publishSsdWear(const Reading& reading);
void readMnpStatistics(const Reading& reading);

} // namespace Operations::DriveInfo
