#include "schema/array/disabled_signatures.h"

#include "interface/vocabulary.h"

namespace Schema {

using namespace Interface::Vocabulary;

bool DisabledSignatures::appliesTo(const LogicalDrive& drive)
{
    return !drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) &&
           drive.IsDataAccessible() && drive.HasMarkableBlocks();
}

DisabledSignatures::DisabledSignatures(LogicalDrive& drive) : m_drive(&drive)
{
    if (!appliesTo(drive))
        return;
    m_bootSignature = drive.DisableBootSignature();
    if (m_bootSignature.isComplete)
        m_gptHeaders = drive.DisableGPTHeaders();
}

void DisabledSignatures::restore() const
{
    if (!m_bootSignature.blocks.empty())
        m_drive->RestoreBootSignature();
    m_drive->RestoreGPTHeaders(m_gptHeaders.blocks);
}

} // namespace Schema
