#pragma once

#include "core/operation_return.h"
#include "operations/info/erase/erase_word.h"
#include "operations/info/erase/sanitize_support.h"
#include "schema/visitors.h"

#include <string_view>

/// Erases one physical drive, by whichever route is open: the controller's erase commands where it has them, and
/// otherwise, with some firmware families, the drive's own sanitize commands.
///
/// Make one for each request. It keeps no state of the erase, and must not outlive the drive.
class Sanitize {
public:
    /// Chooses the route from the attributes of the drive and its controller. On the drive route, probes the drive.
    explicit Sanitize(Schema::PhysicalDrive& drive);

    bool usesControllerErase() const { return m_route == Route::Controller; }

    /// Nothing is supported on the controller route, until `readControllerSanitizeSupport` says otherwise.
    const SanitizeSupport& support() const { return m_support; }

    /// Replaces `support()` by the controller's view of the drive.
    void readControllerSanitizeSupport();

    /// Whether the drive's own sanitize is trusted: it is a qualified drive, or `model` is on the maker's list.
    bool isWhitelisted(std::string_view model) const;

    /// Returns once the erase has begun; ATTR_VALUE_STATUS_NOT_SUPPORTED when it cannot be asked for.
    ///
    /// A controller gets the word as it is, so the caller sets the start action in it.
    Core::OperationReturn startSanitize(EraseWord request);

    /// On the drive route this also clears a failed sanitize, where the drive allows it.
    EraseProgress getEraseStatus();

    /// For a drive that the controller is known to be erasing, whatever the route. Without a report from the
    /// controller, says no more than that the erase is in progress.
    EraseProgress getControllerEraseStatus();

private:
    enum class Route { None, Controller, AtaDrive, ScsiDrive };

    static Route routeFor(Schema::PhysicalDrive& drive);

    Schema::PhysicalDrive& m_drive;
    Route m_route;
    SanitizeSupport m_support;
};
