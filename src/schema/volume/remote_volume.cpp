#include "schema/volume/remote_volume.h"

#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Schema {

bool RemoteVolume::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const RemoteVolume*>(other);
    return that && that->GetUniqueId() == GetUniqueId();
}

std::string RemoteVolume::BuildUniqueId() const
{
    std::string id = "RV:" + GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (HasAttribute(ATTR_NAME_VOLUME_NUMBER))
        id += ",V:" + GetValueFor(ATTR_NAME_VOLUME_NUMBER);
    return id;
}

} // namespace Schema
