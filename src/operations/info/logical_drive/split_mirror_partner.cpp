#include "operations/info/logical_drive/split_mirror_partner.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

std::shared_ptr<Schema::LogicalDrive> findSplitMirrorPartner(const Core::Device& logicalDrive)
{
    if (!logicalDrive.HasAttribute(ATTR_NAME_SIGNATURE) || !logicalDrive.HasAttribute(ATTR_NAME_SIGNATURE_OTHER))
        return nullptr;
    return Core::descendant<Schema::LogicalDrive>(
        findControllerOrHBA(logicalDrive),
        {{ATTR_NAME_SIGNATURE, logicalDrive.GetValueFor(ATTR_NAME_SIGNATURE_OTHER)}});
}
