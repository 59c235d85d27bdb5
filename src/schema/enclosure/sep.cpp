#include "schema/enclosure/sep.h"

#include "common/numbers.h"
#include "core/choice.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/product_ids.h"
#include "schema/identity.h"

#include <algorithm>
#include <span>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

constexpr Core::Choice kProcessorTypes[] = {
    {1, ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO},
    {2, ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP},
    {3, ATTR_VALUE_SEP_TYPE_SSP},
    {4, ATTR_VALUE_SEP_TYPE_DIRECT_I2C},
};

/// A product, and the revision of its firmware that introduced a feature.
struct Introduction {
    const char* productId;
    float revision; // Not a double: the revision "3.1" is read as a float, which lies just below 3.1.
};

constexpr Introduction kZoning[] = {
    {PRODUCT_ID_ZONING_BACKPLANE_1, 3.1F},
    {PRODUCT_ID_ZONING_BACKPLANE_2, 3.1F},
    {PRODUCT_ID_ZONING_BACKPLANE_3, 3.1F},
};

constexpr Introduction kConfigurationMode[] = {
    {PRODUCT_ID_VIRMOTH, 2.0F},
    {PRODUCT_ID_WELKARN, 2.0F},
};

bool hasFeature(const SEP& processor, std::span<const Introduction> feature)
{
    const float revision = stringToFloat(processor.GetValueFor(ATTR_NAME_FIRMWARE_REVISION));
    return std::ranges::any_of(feature, [&](const Introduction& since) {
        return processor.HasAttributeValue(ATTR_NAME_PRODUCT_ID, since.productId) && revision >= since.revision;
    });
}

} // namespace

SEP::SEP(const std::string& descriptor) : AddressedDevice(descriptor), ConcreteCSMIDevice(descriptor)
{
    SetAttribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceNumber()));
}

bool SEP::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const SEP*>(other);
    return that && hasAddressOf(*that);
}

std::string SEP::BuildUniqueId() const
{
    return adapterIdOf(*this) + ",S:" + std::to_string(GetDeviceNumber());
}

bool SEP::IsZoningSupported() const
{
    return hasFeature(*this, kZoning);
}

bool SEP::IsConfigurationModeSupported() const
{
    return hasFeature(*this, kConfigurationMode);
}

std::string SEP::ToSEPTypeValue(std::uint8_t code)
{
    return Core::valueFor(kProcessorTypes, code, ATTR_VALUE_SEP_TYPE_SIMPLE);
}

} // namespace Schema
