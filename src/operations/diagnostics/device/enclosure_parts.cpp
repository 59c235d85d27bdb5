// The reports on the parts of an enclosure.

#include "operations/diagnostics/device_dumps.h"

#include "common/text.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/device/bus_parameters.h"
#include "operations/diagnostics/device/drive_status.h"
#include "operations/diagnostics/scsi/subcomponent_versions.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/product_ids.h"
#include "schema/enclosure/sep.h"
#include "schema/enclosure/storage_enclosure.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

// The external enclosures whose processors report the versions of their parts: in the version buffer, or in the SES
// pages. Their product identifiers are compared without the blanks that pad them.
constexpr const char* kVersionBufferEnclosures[] = {PRODUCT_ID_ORX70, PRODUCT_ID_ORX60, PRODUCT_ID_ORX50};
constexpr const char* kSesPageEnclosures[] = {PRODUCT_ID_RELVANO};

bool isOneOf(std::span<const char* const> products, const std::string& productId)
{
    return std::ranges::any_of(products, [&](const char* product) { return Trim(product) == productId; });
}

/// Only the first processor of the enclosure tells.
void dumpEnclosureVersions(Schema::StorageEnclosure& enclosure, const Node& root)
{
    const auto sep = Core::descendant<Schema::SEP>(enclosure);
    if (!sep || !sep->HasAttribute(ATTR_NAME_PRODUCT_ID))
        return;

    const std::string productId = Trim(normalizeProductId(*sep));
    if (isOneOf(kVersionBufferEnclosures, productId))
        dumpSubcomponentVersions(*sep, root);
    else if (isOneOf(kSesPageEnclosures, productId))
        dumpSubcomponentVersions2(*sep, root);
}

} // namespace

void dumpStorageEnclosure(Schema::StorageEnclosure& enclosure, const Node& root)
{
    for (const Schema::PortBox& path : enclosure.GetPortBoxList())
        dumpBusParameters(enclosure, root, path.box, path.port);
    dumpEnclosureVersions(enclosure, root);
}

void dumpDriveCage(Schema::DriveCage& cage, const Node& root)
{
    dumpBusParameters(cage, root, cage.GetBox(), cage.GetPort());
}

void dumpExpander(Schema::Expander& expander, const Node& root)
{
    dumpPhysicalDriveStatus(expander, root, expander.GetDeviceNumber());
}

void dumpSEP(Schema::SEP& sep, const Node& root)
{
    dumpPhysicalDriveStatus(sep, root, sep.GetDeviceNumber());

    // That operation leaves its findings on the device. Why it found nothing is not part of the report.
    if (Core::performByName(sep, OPERATION_READ_SEP_INFO).IsSuccess() && sep.HasAttribute(ATTR_NAME_ASIC_REVISION))
        root.addStructure("HARDWARE_REVISIONS")
            .addTextMember("cASICRevision", sep.GetValueFor(ATTR_NAME_ASIC_REVISION));
}

} // namespace Operations::Diagnostics
