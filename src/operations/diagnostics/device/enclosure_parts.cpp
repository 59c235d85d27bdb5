// The reports on the parts of an enclosure.

#include "operations/diagnostics/device_dumps.h"

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/device/bus_parameters.h"
#include "operations/diagnostics/device/drive_status.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/expander.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {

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
