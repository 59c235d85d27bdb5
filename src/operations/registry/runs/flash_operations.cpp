#include "operations/registry/library_start_up.h"

#include "commands/scsi_status.h"
#include "interface/vocabulary.h"
#include "operations/registry/operation_table.h"

#include <utility>

using namespace Interface::Vocabulary;

namespace {

constexpr Registration kControllerFirmwareRegistration[] = {
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE},
};

constexpr Registration kOtherRegistrations[] = {
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_NVRAM},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_NVRAM},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_FBWC},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE},
    {ATTR_VALUE_TYPE_HBA, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_FLASH_SES_FIRMWARE},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_RESET_SEP},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_WRITE_FLASH_DRIVE_QUILLON},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_WRITE_FLASH_PHYSICAL_DRIVE},
    {ATTR_VALUE_TYPE_TAPE_DRIVE, OPERATION_WRITE_FLASH_TAPE_DRIVE},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_SENSE_DEFERRED_UPDATE_STATUS},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE},
    {ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE},
    {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_WRITE_FLASH_BACKPLANE_PIC},
};

struct FlashModule {
    bool initialized = false;
};

/// True for the first caller only.
bool InitFlashModuleOnce()
{
    constexpr std::uint8_t kCommandSequenceError = 0x2C;

    if (std::exchange(Core::processState<FlashModule>().initialized, true))
        return false;
    SCSIStatus::addStatusMapping(SCSIStatus::kAnyCommandStatus, SCSIStatus::kCheckCondition, SenseData::kIllegalRequest,
                                 kCommandSequenceError, SCSIStatus::kAny, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    return true;
}

} // namespace

void RegisterControllerFlashOperation()
{
    if (InitFlashModuleOnce())
        registerOperations(kControllerFirmwareRegistration);
}

void RegisterFlashOperations()
{
    if (!InitFlashModuleOnce())
        return;
    registerOperations(kControllerFirmwareRegistration);
    registerOperations(kOtherRegistrations);
}
