#include "commands/transport/bmic_device.h"

#include "core/device.h"

namespace {

/// Null unless `transport` belongs to a device whose parent takes BMIC commands.
std::shared_ptr<BMICDevice> parentOf(const BMICForwardDevice& transport)
{
    const auto* device = dynamic_cast<const Core::Device*>(&transport);
    return device ? std::dynamic_pointer_cast<BMICDevice>(device->GetParent()) : nullptr;
}

} // namespace

std::uint16_t BMICForwardDevice::getMaxLogicalDrives() const
{
    const auto parent = parentOf(*this);
    return parent ? parent->getMaxLogicalDrives() : 0;
}

std::uint16_t BMICForwardDevice::getMaxPhysicalDrives() const
{
    const auto parent = parentOf(*this);
    return parent ? parent->getMaxPhysicalDrives() : 0;
}

bool BMICForwardDevice::sendBMICCommand(BmicCommand& command)
{
    const auto parent = parentOf(*this);
    return parent && parent->sendBMICCommand(command);
}

std::uint32_t BMICForwardDevice::getBufferSize(std::uint8_t opcode) const
{
    const auto parent = parentOf(*this);
    return parent ? parent->getBufferSize(opcode) : 0;
}

void BMICForwardDevice::setBufferSize(std::uint8_t opcode, std::uint32_t size)
{
    if (const auto parent = parentOf(*this))
        parent->setBufferSize(opcode, size);
}

bool BMICForwardDevice::isBufferSizeProbed(std::uint8_t opcode) const
{
    const auto parent = parentOf(*this);
    return parent && parent->isBufferSizeProbed(opcode);
}

void BMICForwardDevice::markBufferSizeProbed(std::uint8_t opcode)
{
    if (const auto parent = parentOf(*this))
        parent->markBufferSizeProbed(opcode);
}
