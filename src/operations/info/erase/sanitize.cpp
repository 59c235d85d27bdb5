#include "operations/info/erase/sanitize.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "common/containers.h"
#include "common/text.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/erase/drive_sanitize.h"
#include "operations/info/erase/erase_request.h"
#include "schema/capability_mask.h"
#include "schema/drive/physical_drive.h"

using namespace Interface::Vocabulary;

namespace {

constexpr std::string_view kMakerPrefix = "VX ";

/// Models that sanitize reliably, although they are older than the capability page.
constexpr std::string_view kWhiteList[] = {
    "QH0300TRVLA", "QH0450TRVLB", "QH0600TRVLC", "QH0900TRVLD", "QH1200TRVLE", "QN1000DWSKA", "QN2000DWSKB",
    "QN3000DWSKC", "QN4000DWSKD", "QN6000DWSKE", "QF0200PLMZA", "QF0400PLMZB", "QF0800PLMZC", "QF1600PLMZD",
    "QR0120XNDUA", "QR0240XNDUB", "QR0480XNDUC", "QR0960XNDUD", "QR1920XNDUE",
};

bool isSupportedFirmwareFamily(const Core::Device& controller)
{
    return controller.HasAnyAttributeValue(
        ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
        {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL});
}

} // namespace

Sanitize::Sanitize(Schema::PhysicalDrive& drive) : m_drive(drive), m_route(routeFor(drive))
{
    const bool isSolidState =
        drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SAS_SSD});

    if (m_route == Route::AtaDrive)
        m_support = readAtaSanitizeSupport(drive, isSolidState);
    else if (m_route == Route::ScsiDrive)
        m_support = readScsiSanitizeSupport(drive, isSolidState);
}

Sanitize::Route Sanitize::routeFor(Schema::PhysicalDrive& drive)
{
    const Core::DevicePtr controller = findController(drive);
    if (!controller)
        return Route::None;
    if (controller->IsAttributeTrue(ATTR_NAME_CONTROLLER_SKORVA_SUPPORTED))
        return Route::Controller;
    if (!Schema::capabilityMask().m_SanitizeSupport || !isSupportedFirmwareFamily(*controller))
        return Route::None;

    if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD}))
        return Route::AtaDrive;
    if (drive.HasAnyAttributeValue(ATTR_NAME_INTERFACE, {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD}))
        return Route::ScsiDrive;
    return Route::None;
}

void Sanitize::readControllerSanitizeSupport()
{
    // A failed command leaves zeros, which say that nothing is supported.
    Schema::PhysicalDrive::Identity identity;
    (void)Schema::PhysicalDrive::IdentifyPhysicalDrive(m_drive, m_drive.GetDeviceNumber(), identity);

    const std::uint16_t earlierEstimate = m_support.estimatedTime;
    m_support = sanitizeSupportOf(*identity);
    if (m_support.estimatedTime == 0)
        m_support.estimatedTime = earlierEstimate;
}

bool Sanitize::isWhitelisted(std::string_view model) const
{
    const std::string number =
        model.starts_with(kMakerPrefix) ? Trim(model.substr(kMakerPrefix.size())) : std::string(model);
    return m_support.qualifiedDrive || Common::contains(kWhiteList, number);
}

Core::OperationReturn Sanitize::startSanitize(EraseWord request)
{
    switch (m_route) {
    case Route::Controller:
        return requestErase(m_drive, {DriveKind::Physical, m_drive.GetDeviceNumber()}, request);
    case Route::AtaDrive:
        return startAtaSanitize(m_drive, request);
    case Route::ScsiDrive:
        return startScsiSanitize(m_drive, request);
    case Route::None:
        break;
    }
    return Core::notSupported();
}

EraseProgress Sanitize::getEraseStatus()
{
    switch (m_route) {
    case Route::Controller:
        return getControllerEraseStatus();
    case Route::AtaDrive:
        return getAtaSanitizeStatus(m_drive);
    case Route::ScsiDrive:
        return getScsiSanitizeStatus(m_drive);
    case Route::None:
        break;
    }
    return {};
}

EraseProgress Sanitize::getControllerEraseStatus()
{
    SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
    if (sense.execute(m_drive)) {
        if (const auto word = PhysicalDriveEraseStates::find(m_drive, sense.buffer(), m_drive.GetDeviceNumber()))
            return eraseProgressOf(EraseWord(static_cast<std::uint16_t>(*word)));
    }
    return {ATTR_VALUE_STATUS_ERASE_IN_PROGRESS};
}
