#include "script/model/initiator.h"

#include "interface/vocabulary.h"
#include "script/support/device_attributes.h"

using namespace Interface::Vocabulary;

Initiator::Initiator(const Core::DevicePtr& device)
{
    getDeviceAttribute(device, ATTR_NAME_UNIQUE_ID, m_uniqueId);
}
