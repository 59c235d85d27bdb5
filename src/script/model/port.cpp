#include "script/model/port.h"

#include "interface/vocabulary.h"
#include "script/support/device_attributes.h"

using namespace Interface::Vocabulary;

Port::Port(const Core::DevicePtr& device)
{
    getDeviceAttribute(device, ATTR_NAME_PORT_NAME, m_name);
    getDisplayAttribute(device, ATTR_NAME_PORT_MODE, m_mode);
}
