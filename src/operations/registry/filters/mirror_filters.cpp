#include "operations/registry/filters/mirror_filters.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

Core::FilterReturn FilterSplitMirrorSupported::judge(Core::Device& controller) const
{
    if (Schema::capabilityMask().m_EnableQDMScriptingSplitJoin)
        return Core::available();

    const bool mayWorkOffline = Schema::capabilityMask().m_EnableOfflineSupport;
    if (controller.IsAttributeTrue(ATTR_NAME_SPLIT_MIRROR_SUPPORTED)) {
        return Core::available()
            .require(controller.IsAttributeTrue(ATTR_NAME_SPLIT_MIRROR_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED)
            .require(mayWorkOffline || controller.IsAttributeTrue(ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED),
                     ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
    }

    // A controller that has only the flag in its identify data can split offline at most.
    const auto working = Core::ancestor<Schema::ArrayController>(controller);
    return Core::available()
        .require(working && working->IsSplitMirrorSupported(), ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED)
        .require(mayWorkOffline, ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED);
}

Core::FilterReturn FilterMirrorBackupAndRollbackSupported::judge(Core::Device& controller) const
{
    return Core::available()
        .require(controller.IsAttributeTrue(ATTR_NAME_IS_ROLLBACK_SUPPORTED),
                 ATTR_VALUE_UNAVAILABLE_REASON_ROLLBACK_NOT_SUPPORTED)
        .require(FilterSplitMirrorSupported(), controller);
}
