#include "schema/array/disabled_signatures.h"

#include "interface/vocabulary.h"

namespace Schema {

using namespace Interface::Vocabulary;

DisabledSignatures::DisabledSignatures(LogicalDrive& drive) : m_drive(&drive)
{
    if (drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) ||
        !drive.IsDataAccessible())
        return;
    m_hadBootSignature = drive.DisableBootSignature();
    m_gptHeaders = drive.DisableGPTHeaders();
}

void DisabledSignatures::restore() const
{
    if (m_hadBootSignature)
        m_drive->RestoreBootSignature();
    m_drive->RestoreGPTHeaders(m_gptHeaders);
}

} // namespace Schema
