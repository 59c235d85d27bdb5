#include "operations/registry/filters/controller_filter.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

Core::FilterReturn ControllerFilter::Apply(Core::Device& device) const
{
    const auto controller = findController(device);
    return controller ? judge(*controller) : notApplicable();
}

Core::FilterReturn notApplicable()
{
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}
