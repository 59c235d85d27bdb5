#include "commands/scsi/unit_commands.h"

#include "common/timing.h"

using namespace ScsiOpcode;

namespace {

constexpr std::uint8_t kReportSupportedOpCodes = 0x0C;
constexpr std::uint8_t kReportingOptionsMask = 0x07;

constexpr std::uint8_t kImmediate = 0x80;
constexpr std::uint8_t kAllowUnrestrictedExit = 0x20;
constexpr std::uint8_t kServiceActionMask = 0x1F;

/// One pass, not inverted, of a pattern of four zero bytes.
constexpr std::array<std::uint8_t, 8> kOverwriteParameters = {0x01, 0, 0, 4};

Common::ByteView sanitizeParameters(std::uint8_t serviceAction)
{
    const bool takesNone = serviceAction == SCSISanitize::kBlockErase ||
                           serviceAction == SCSISanitize::kCryptographicErase ||
                           serviceAction == SCSISanitize::kExitFailureMode;
    return takesNone ? Common::ByteView() : kOverwriteParameters;
}

Cdb sanitizeCdb(std::uint8_t serviceAction, bool allowUnrestrictedExit)
{
    return Cdb(10, {kSanitize})
        .put(1, 1,
             kImmediate | (allowUnrestrictedExit ? kAllowUnrestrictedExit : 0) | (serviceAction & kServiceActionMask))
        .put(7, 2, sanitizeParameters(serviceAction).size());
}

} // namespace

TestUnitReady::TestUnitReady() : ScsiWriteCommand(Cdb(6, {kTestUnitReady}), {}, Direction::None) {}

void waitUntilReady(SCSIDevice& device, unsigned attempts, std::uint32_t pauseMilliseconds)
{
    TestUnitReady test;
    for (unsigned attempt = 0; attempt < attempts && !test.execute(device); ++attempt)
        Common::sleepMilliseconds(pauseMilliseconds);
}

SCSIRequestSense::SCSIRequestSense(std::uint32_t length)
    : ScsiReadCommand(Cdb(6, {kRequestSense}).put(4, 1, length & 0xFF), length)
{
    avoidCache();
}

SCSIReportSupportedOpCodes::SCSIReportSupportedOpCodes(std::uint32_t length, std::uint8_t operationCode,
                                                       std::uint8_t serviceAction, std::uint8_t reportingOptions)
    : ScsiReadCommand(Cdb(12, {kMaintenanceIn, kReportSupportedOpCodes})
                          .put(2, 1, reportingOptions & kReportingOptionsMask)
                          .put(3, 1, operationCode)
                          .put(4, 2, serviceAction)
                          .put(6, 4, length),
                      length)
{
    avoidCache();
}

SCSISanitize::SCSISanitize(std::uint8_t serviceAction, bool allowUnrestrictedExit)
    : ScsiWriteCommand(sanitizeCdb(serviceAction, allowUnrestrictedExit), sanitizeParameters(serviceAction),
                       sanitizeParameters(serviceAction).empty() ? Direction::None : Direction::Out)
{}
