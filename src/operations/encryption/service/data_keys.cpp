// The keys with which the data of logical and physical drives are encrypted.

#include "operations/encryption/service/request.h"

namespace {

enum KeyType : std::uint32_t {
    kNewControllerKey = 1,
    kNewDriveKey = 2,
    kEncodeKeepingData = 4,
    kEncodeDiscardingData = 8,
    kPlaintext = 16,
};

} // namespace

void Encryption::sendRekey(std::uint32_t keyType, EncryptionUnit unit, std::uint32_t number,
                           Core::OperationReturn& result)
{
    SetControllerEncryptionRekey command;
    command.payload().dwKeyType = keyType;
    command.payload().dwIndex = number;
    command.payload().dwDriveType = static_cast<std::uint32_t>(unit);
    sendWithLogin(command, result);
}

void Encryption::rekeyController(Core::OperationReturn& result)
{
    sendRekey(kNewControllerKey, {}, 0, result);
}

void Encryption::rekeyLogicalDrive(std::uint32_t number, Core::OperationReturn& result)
{
    sendRekey(kNewDriveKey, EncryptionUnit::LogicalDrive, number, result);
}

void Encryption::rekeyPhysicalDrive(std::uint32_t deviceNumber, Core::OperationReturn& result)
{
    sendRekey(kNewDriveKey, EncryptionUnit::PhysicalDrive, deviceNumber, result);
}

void Encryption::encodeUnit(EncryptionUnit unit, std::uint32_t number, bool preserveData, Core::OperationReturn& result)
{
    sendRekey(preserveData ? kEncodeKeepingData : kEncodeDiscardingData, unit, number, result);
}

void Encryption::cryptoEraseLogicalDrive(std::uint32_t number, Core::OperationReturn& result)
{
    sendRekey(kEncodeDiscardingData, EncryptionUnit::LogicalDrive, number, result);
}

void Encryption::disableOnUnit(EncryptionUnit unit, std::uint32_t number, Core::OperationReturn& result)
{
    sendRekey(kPlaintext, unit, number, result);
}

void Encryption::disableOnLogicalDrive(std::uint16_t number, Core::OperationReturn& result)
{
    disableOnUnit(EncryptionUnit::LogicalDrive, number, result);
}

void Encryption::setDriveSpecificFeatures(EncryptionUnit unit, std::uint32_t number, DriveFeature feature,
                                          Core::OperationReturn& result)
{
    SetControllerEncryptionDriveFeatures command;
    command.payload().wFeature = feature.feature;
    command.payload().wOption = feature.option;
    command.payload().dwDriveNumber = number;
    command.payload().dwDriveType = static_cast<std::uint32_t>(unit);
    sendWithLogin(command, result);
}
