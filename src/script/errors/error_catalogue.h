#pragma once

/// Every error and warning: ROW(code, name, message). Whether a report is an error or a warning is decided where it is
/// made. Administrators' own tools match on the codes and the messages, so even the misspellings stay.
#define ERROR_CATALOGUE(ROW)                                                                                          \
    ROW(2053, TooManyTransformations, "Too many coinciding expansion,migration, or extension operations")             \
    ROW(2064, SspNotSupported, "Controller does not support SSP")                                                     \
    ROW(2817, InvalidAction, "Invalid Action")                                                                        \
    ROW(2818, InvalidMethod, "Invalid Method")                                                                        \
    ROW(2819, InvalidController, "Invalid Controller")                                                                \
    ROW(2821, NoControllers, "No controllers detected")                                                               \
    ROW(2823, InvalidRebuildPriority, "Invalid Rebuild Priority")                                                     \
    ROW(2824, InvalidExpandPriority, "Invalid Expand Priority")                                                       \
    ROW(2825, InvalidArray, "Invalid Array")                                                                          \
    ROW(2826, ArrayNotSpecified, "Array not specified")                                                               \
    ROW(2827, ArrayIdNotNext, "New Array ID does not match the next available Array ID")                              \
    ROW(2828, ArrayIdExists, "New Array ID already exists")                                                           \
    ROW(2829, CannotCreateArray, "Cannot create Array")                                                               \
    ROW(2830, CannotExpandArray, "Cannot expand Array")                                                               \
    ROW(2831, CannotChangeSpare, "Cannot change Array Spare")                                                         \
    ROW(2832, InvalidPhysicalDrive, "Invalid Physical Drive")                                                         \
    ROW(2833, InvalidSpare, "Invalid Spare")                                                                          \
    ROW(2834, InvalidLogicalDrive, "Invalid Logical Drive")                                                           \
    ROW(2836, LogicalDriveIdNotNext,                                                                                  \
        "New Logical Drive ID does not match the next available Logical Drive ID. If you are trying to replicate a "  \
        "configuration that has non-consecutive logical drive numbers, then you must change the scriptfile so that "  \
        "the logical drive numbers are consecutive.")                                                                 \
    ROW(2837, LogicalDriveIdExists, "New Logical Drive ID already exists")                                            \
    ROW(2838, CannotCreateLogicalDrive, "Cannot create Logical Drive")                                                \
    ROW(2839, CannotMigrateLogicalDrive, "Cannot migrate Logical Drive Raid")                                         \
    ROW(2841, CannotExtendLogicalDrive, "Cannot extend Logical Drive")                                                \
    ROW(2842, InvalidRaid, "Invalid Raid")                                                                            \
    ROW(2843, InvalidSize, "Invalid Size")                                                                            \
    ROW(2844, InvalidStripSize, "Invalid Strip Size")                                                                 \
    ROW(2849, InvalidClearConfiguration, "Invalid ClearConfigurationWithDataLoss parameter")                          \
    ROW(2850, ChassisNameNotSupported, "Controller does not support Chassis Name")                                    \
    ROW(2851, InvalidChassisName, "Invalid Chassis Name")                                                             \
    ROW(2852, InvalidSspState, "Invalid SSP State")                                                                   \
    ROW(2853, CannotChangeSsp, "Cannot change SSP settings")                                                          \
    ROW(2854, InvalidSspAdapterId, "Invalid SSP Adapter Id")                                                          \
    ROW(2857, InvalidSurfaceScanDelay, "Invalid Surface Scan Delay")                                                  \
    ROW(2861, RedundancyNotSupported, "Controller does not support redundancy settings")                              \
    ROW(2864, InvalidPreferredPathMode, "Invalid Preferred Path Mode")                                                \
    ROW(2865, InvalidPreferredPath, "Invalid Preferred Path")                                                         \
    ROW(2866, CannotOpenCaptureFile, "Failure opening capture file")                                                  \
    ROW(2867, CannotOpenInputFile, "Failure opening input file")                                                      \
    ROW(2868, CannotOpenErrorFile, "Failure opening error file")                                                      \
    ROW(2877, NoSuitableSpares, "There are no suitable spares available")                                             \
    ROW(2880, InvalidDriveType, "Invalid Physical Disk Type Specified")                                               \
    ROW(2882, InvalidMnpDelay, "Invalid MNP Delay")                                                                   \
    ROW(2883, InvalidCachingLogicalDrive, "Invalid Caching Logical Drive")                                            \
    ROW(2884, InvalidCachingArray, "Invalid Caching Array")                                                           \
    ROW(2885, CannotCreateCachingLogicalDrive, "Cannot create Caching Logical Drive")                                 \
    ROW(2886, CannotCreateCachingArray, "Cannot create Caching Array")                                                \
    ROW(2887, CannotModifyCachingVolume, "Unable to modify the Caching Volume")                                       \
    ROW(2888, CannotModifyCachingArray, "Unable to modify Caching Arrays")                                            \
    ROW(2889, InvalidArrayModification, "The requested Array modification is invalid")                                \
    ROW(2890, InvalidParallelSurfaceScanCount, "Invalid Parallel Surface Scan Count")                                 \
    ROW(2891, InvalidKeyCacheRetryInterval, "Invalid Encryption Local Key Cache Retry Interval")                      \
    ROW(2892, InvalidKeyCacheRetryAttempts, "Invalid Encryption Local Key Cache Retry Attempts")                      \
    ROW(3000, InvalidOption, "Invalid Option")                                                                        \
    ROW(3001, InvalidCommand, "Invalid Command")                                                                      \
    ROW(3002, CommandFailed, "Command Failed")                                                                        \
    ROW(3004, InvalidSectors, "Invalid Sector Size")                                                                  \
    ROW(3005, CannotDeleteArray, "Cannot delete Array")                                                               \
    ROW(3006, InvalidParityGroups, "Invalid Number of Parity Groups")                                                 \
    ROW(3007, ChassisNameTooLong, "Chassis name is too long")                                                         \
    ROW(3008, ChassisNameInUse, "Chassis name is already in use")                                                     \
    ROW(3009, AutoConfigureFailed, "Auto Configure failed")                                                           \
    ROW(3010, NoSpaceToExtend, "Cannot extend logical drive, not enough free space for the requested size")           \
    ROW(3011, ExtendSizeTooSmall, "Cannot extend logical drive, requested size is too small")                         \
    ROW(3012, MultipleSizeParameters, "Cannot specify more than one volume size parameter")                           \
    ROW(3013, CannotShrinkArray, "Cannot shrink Array")                                                               \
    ROW(3014, CannotMoveArray, "Cannot move Array")                                                                   \
    ROW(3016, SpareCountInReconfigure, "Spare drives cannot be specified by a count in Reconfigure mode")             \
    ROW(3017, DriveCountInReconfigure, "Disk drives cannot be specified by a count in Reconfigure mode")              \
    ROW(3018, InvalidDriveCount, "Invalid number of physical disks")                                                  \
    ROW(3019, NoDrivesSpecified, "Cannot create Array - no physical disks specified")                                 \
    ROW(3020, SspRequired, "SSP must be enabled in order to perform this operation.")                                 \
    ROW(3021, InvalidConnectionName, "Invalid connection name. ")                                                     \
    ROW(3022, CannotRemoveConnectionName,                                                                             \
        "The connectionname cannot be removed when the hostmode has a non-default value.")                            \
    ROW(3023, InvalidHostMode, "Invalid Host Mode")                                                                   \
    ROW(3024, InvalidAdapterId, "Invalid Adapter ID")                                                                 \
    ROW(3025, HostModeNotSupported, "This controller does not have host mode modification capability")                \
    ROW(3026, NotAdministrator, "You need to have administrator rights to continue.")                                 \
    ROW(3027, AlreadyRunning,                                                                                         \
        "Another instance of DEDOR is already running (possibly a service). Please terminate the DEDOR application "  \
        "before running vxqdmscripting. ")                                                                            \
    ROW(3028, InvalidDriveCache, "Invalid Drive Cache setting. Valid options are ENABLE and DISABLE.")                \
    ROW(3029, CommandOutOfOrder, "Invalid or out of order Command.")                                                  \
    ROW(3030, InvalidReconfigureArray, "Invalid or missing Array for Reconfigure")                                    \
    ROW(3031, InvalidFirmwareFile, "Invalid or missing Filename for Firmware Update")                                 \
    ROW(3032, FirmwareUpdateFailed, "Firmware Update Failed")                                                         \
    ROW(3033, ConfiguredByNewerSoftware,                                                                              \
        "This controller has been configured with a more recent version of software.\nTo prevent data loss, "         \
        "configuration changes to this controller are not allowed.\nPlease upgrade to the latest version to be able " \
        "to continue to configure this controller.")                                                                  \
    ROW(3034, ArrayTransforming,                                                                                      \
        "Operations on this Array are temporarily unavailable while the Array is transforming.")                      \
    ROW(3035, InvalidNoBatteryWriteCache, "Invalid value for No Battery Write Cache")                                 \
    ROW(3036, CannotDeleteLogicalDrive, "Cannot delete Logical Drive")                                                \
    ROW(3037, InvalidSplitArgument, "The SPLIT keyword only accepts TRUE as an argument")                             \
    ROW(3038, SplitMirrorNotValid, "The SplitMirror command is not valid for the specified Array ")                   \
    ROW(3039, InvalidJoinArgument, "Invalid JOIN argument")                                                           \
    ROW(3040, InvalidJoinTarget, "Invalid JOIN target")                                                               \
    ROW(3041, JoinFailed, "The JOIN operation failed")                                                                \
    ROW(3042, NoArraysToJoin, "There are no valid arrays to JOIN to ")                                                \
    ROW(3043, InvalidNewLogicalDriveNumber, "There new logical drive number is invalid")                              \
    ROW(3044, RenumberFailed, "The RENUMBER command failed")                                                          \
    ROW(3045, RenumberNotAvailable, "The RENUMBER command is not availalbe for this volume")                          \
    ROW(3046, OnlyAvailableOffline, "This command is only available when running offline")                            \
    ROW(3047, CachingParametersOnDataVolume, "Caching Volume parameters are not valid for a data Volume")             \
    ROW(3048, InvalidSpareMode, "Invalid Spare Mode")                                                                 \
    ROW(3049, EncryptionLoginFailed, "Encryption Login Failed")                                                       \
    ROW(3050, EncryptionLoginNotAvailable, "Encryption Login command is not available")                               \
    ROW(3051, EncryptionNotAvailable, "Encryption commands are not available")                                        \
    ROW(3052, ZeroizeFailed, "The Zeroize command failed")                                                            \
    ROW(3053, FirmwareLockFailed, "The Firmware Lock/Unlock failed")                                                  \
    ROW(3054, CannotChangeKeyManagerMode, "Unable to change the Key Manager Mode")                                    \
    ROW(3055, CannotSetKeyEncryptingKey, "Unable to set the Key Encrypting Key")                                      \
    ROW(3056, CannotSetBootPassword, "Unable to set the boot password")                                               \
    ROW(3057, CannotSetBootPasswordState, "Unable to set the boot password state")                                    \
    ROW(3058, EncryptionNotSupported, "The controller does not support Encryption")                                   \
    ROW(3059, EncryptionDisabled, "Controller Encryption is disabled")                                                \
    ROW(3060, EncryptionLoginRequired, "Login required for this Encryption command")                                  \
    ROW(3061, PlaintextNotAllowed, "Plaintext volumes are not allowed")                                               \
    ROW(3062, RekeyFailed, "Rekey of the encrypted target failed")                                                    \
    ROW(3063, EncodeFailed, "Plaintext to Ciphertext conversion of the volume failed")                                \
    ROW(3064, SecureEraseFailed, "Instant Secure Erase failed")                                                       \
    ROW(3065, CannotChangeEncryptionMode, "Error changing the Controller Encryption Mode")                            \
    ROW(3066, EulaNotAccepted,                                                                                        \
        "Error - you must indicate acceptance of the End User License Agreement (EULA) using ACCEPTEULA=YES")         \
    ROW(3067, CannotSetPassword, "Unable to set the password")                                                        \
    ROW(3068, CannotSetRecoveryParameters, "Unable to set the Recovery question/answer")                              \
    ROW(3101, SsdFendrelFailed, "The SSD Fendrel command failed")                                                     \
    ROW(3102, CannotLockController,                                                                                   \
        "Unable to lock the controller. Make sure other instances of DEDOR, REDEVOV, or REVADIVAROZUDA are not "      \
        "configuring this controller")                                                                                \
    ROW(3103, InvalidPassword, "The password supplied is invalid")                                                    \
    ROW(3104, InvalidMasterKeyName, "The Master Key name supplied is invalid")                                        \
    ROW(3105, CannotCreateRaid0Array, "Unable to auto create the RAID0 Array")                                        \
    ROW(3106, InvalidCacheWritePolicy, "Invalid Cache Write Policy")                                                  \
    ROW(3107, InvalidSpareActivationMode, "Invalid spare activation mode.")                                           \
    ROW(3108, CannotClearDriveConfiguration, "Unable to clear the device configuration data")                         \
    ROW(4001, AlreadyCleared, "Clear configuration command warning - configuration is already cleared")               \
    ROW(4002, ChassisNameUnchanged, "Chassis name is already set to this value")                                      \
    ROW(4003, ControllerCommandsSkipped,                                                                              \
        "One or more controller commands were skipped because the controller is not configured or is in HBA mode")    \
    ROW(4004, UsingRepeat, "Using Repeat function")                                                                   \
    ROW(4005, RebootRequired, "The system must be rebooted for the firmware flash to complete.")                      \
    ROW(4006, CannotSetCacheModule,                                                                                   \
        "Unable to set the Cache Module for this volume. The Cache Module may be missing or have a bad status, or "   \
        "the controller may not support a cache")                                                                     \
    ROW(4007, NoBattery, "The controller does not have a battery attached")                                           \
    ROW(4008, BatteryFailed, "The controller battery status is Failed")                                               \
    ROW(4009, ParameterNotModifiable, "This parameter cannot be modified")                                            \
    ROW(4010, RapidParityNotAvailable, "Rapid Parity Initialization is not available")                                \
    ROW(4011, NotAvailableInConfigure, "The command is not available when MODE=CONFIG")                               \
    ROW(4012, NotAvailableInReconfigure, "The command is not available when MODE=RECONFIG")                           \
    ROW(4013, OverProvisioningNotSupported, "SSD Over Provisioning Optimization is not supported")                    \
    ROW(4014, SsdFendrelNotSupported, "SSD Fendrel is not supported")
