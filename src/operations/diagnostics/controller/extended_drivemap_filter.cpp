#include "operations/diagnostics/controller/extended_drivemap_filter.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

Core::FilterReturn FilterExtendedDrivemapController::Apply(Core::Device& device) const
{
    const auto controller = Core::descendant<Schema::ArrayController>(device);
    return Core::available().require(controller && controller->IsExtendedDriveMapSupported(),
                                     ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED);
}
