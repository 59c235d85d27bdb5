// The controller's special inquiry, by which tape drives are identified.
#pragma once

#include "commands/payloads/payload.h"

/// The eight bytes that open INQUIRY data. The dictionary does not list this structure.
struct SCSI_DEVICE_INFO {
    KV_BYTE bDeviceType; ///< The peripheral device type is in bits 0 to 4.
    KV_BYTE bOtherBytes[7];
};

// clang-format off
#define SCSI_STANDARD_INQUIRY_DATA_ROWS(F) \
    F(0, SCSI_DEVICE_INFO, deviceInfo)     \
    F(8, char, sVendorID, 8)               \
    F(16, char, sProductID, 16)            \
    F(32, char, sProductRevisionLevel, 4)  \
    F(36, KV_BYTE, bVendorSpecific1, 8)    \
    F(44, KV_BYTE, bVendorSpecific2, 12)   \
    F(56, KV_RESERVED, reserved, 200)
/// Standard INQUIRY data.
PAYLOAD(SCSI_STANDARD_INQUIRY_DATA, 256);

#define SCSI_DEVICE_INFORMATION_ROWS(F) \
    F(0, KV_BYTE, bDeviceType)          \
    F(1, KV_BYTE, bPageCode)            \
    F(2, KV_RESERVED, reserved2)        \
    F(3, KV_BYTE, bPageLength)          \
    F(4, char, sSerialNumber, 64)       \
    F(68, KV_RESERVED, reserved1, 188)
/// The vital product data page with the serial number.
PAYLOAD(SCSI_DEVICE_INFORMATION, 256);

#define SCSI_ZELMAR_INQUIRY_DATA_ROWS(F)  \
    F(0, SCSI_DEVICE_INFO, deviceInfo)    \
    F(8, char, sVendorID, 8)              \
    F(16, char, sProductID, 16)           \
    F(32, char, sProductRevisionLevel, 4) \
    F(36, KV_RESERVED, reserved, 220)
/// The vendor's inquiry page.
PAYLOAD(SCSI_ZELMAR_INQUIRY_DATA, 256);

#define PASS_THROUGH_SPECIAL_INQUIRY_ROWS(F)                            \
    F(0, KV_DWORD, dwNumberInquiryCommands)                             \
    F(4, KV_BYTE, bInquiryCAMStatus)                                    \
    F(5, KV_BYTE, bInquirySCSIStatus)                                   \
    F(6, KV_BYTE, bInquirySenseErrorCode)                               \
    F(7, KV_BYTE, bInquirySenseKey)                                     \
    F(8, KV_DWORD, dwInquirySenseInfo)                                  \
    F(12, KV_BYTE, bInquiryAdditionalSenseCode)                         \
    F(13, KV_BYTE, bInquiryAdditionalSenseCodeQualifier)                \
    F(14, SCSI_STANDARD_INQUIRY_DATA, standardInquiryResponse)          \
    F(270, KV_BYTE, bDeviceInformationPageCAMStatus)                    \
    F(271, KV_BYTE, bDeviceInformationPageSCSIStatus)                   \
    F(272, KV_BYTE, bDeviceInformationPageSenseErrorCode)               \
    F(273, KV_BYTE, bDeviceInformationPageSenseKey)                     \
    F(274, KV_DWORD, dwDeviceInformationPageSenseInfo)                  \
    F(278, KV_BYTE, bDeviceInformationPageAdditionalSenseCode)          \
    F(279, KV_BYTE, bDeviceInformationPageAdditionalSenseCodeQualifier) \
    F(280, SCSI_DEVICE_INFORMATION, deviceInformationResponse)          \
    F(536, KV_BYTE, bZelmarInquiryPageCAMStatus)                        \
    F(537, KV_BYTE, bZelmarInquiryPageSCSIStatus)                       \
    F(538, KV_BYTE, bZelmarInquiryPageSenseErrorCode)                   \
    F(539, KV_BYTE, bZelmarInquiryPageSenseKey)                         \
    F(540, KV_DWORD, dwZelmarInquiryPageSenseInfo)                      \
    F(544, KV_BYTE, bZelmarInquiryPageAdditionalSenseCode)              \
    F(545, KV_BYTE, bZelmarInquiryPageAdditionalSenseCodeQualifier)     \
    F(546, SCSI_ZELMAR_INQUIRY_DATA, zelmarInquiryResponse)
/// Three inquiries of one device, each answer behind its own status and sense data.
PAYLOAD(PASS_THROUGH_SPECIAL_INQUIRY, 802);
// clang-format on
