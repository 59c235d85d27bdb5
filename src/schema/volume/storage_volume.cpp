#include "schema/volume/storage_volume.h"

#include "common/checksum.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "schema/identity.h"

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

std::string volumeIdentity(const std::string& descriptor, const std::string& uniqueIdentifier,
                           const std::string& serialNumber)
{
    if (!uniqueIdentifier.empty())
        return uniqueIdentifier;
    if (!serialNumber.empty())
        return "VSN_" + Trim(serialNumber);
    return "CHK_" + std::to_string(Common::crc32Of(descriptor));
}

} // namespace

StorageVolume::StorageVolume(const std::string& descriptor, const std::string& uniqueIdentifier,
                             const std::string& model, const std::string& serialNumber)
    : ConcreteSCSIDevice(descriptor), m_identity(volumeIdentity(descriptor, uniqueIdentifier, serialNumber))
{
    SetAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, uniqueIdentifier);
    SetAttribute(ATTR_NAME_VOLUME_MODEL, model);
    SetAttribute(ATTR_NAME_VOLUME_SERIAL_NUMBER, serialNumber);
}

bool StorageVolume::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const StorageVolume*>(other);
    return that && that->m_identity == m_identity;
}

std::string StorageVolume::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",SV:" + m_identity;
}

} // namespace Schema
