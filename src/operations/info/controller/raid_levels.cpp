// The RAID levels and stripe sizes that a controller offers.
#include "core/capability.h"
#include "operations/info/controller/read_controller_info.h"

#include <algorithm>
#include <bit>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

// In blocks.
constexpr unsigned kSmallestStripe = 16;
constexpr unsigned kUsualStripe = 512;

constexpr Core::ArgumentShape kForInformation{.action = Core::Action::None};

struct RaidLevel {
    const char* value;
    bool isOffered;
    const char* stripeLimit; ///< The attribute that holds the largest stripe.
};

void addStripeSizes(Core::Capability& level, unsigned statedLimit)
{
    const unsigned largest = statedLimit ? std::bit_floor(std::max(statedLimit, kSmallestStripe)) : kUsualStripe;
    const unsigned preferred = std::min(largest, kUsualStripe);

    Core::Capability& sizes = level.addClass(ATTR_NAME_STRIPE_SIZE, kForInformation);
    for (unsigned size = kSmallestStripe; size <= largest; size *= 2)
        sizes.addInstance(std::to_string(size), {.isDefault = size == preferred});
}

} // namespace

void ReadArrayControllerInfo::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    const bool tripleMirror = controller.IsADMSupported();
    const bool raid5 = controller.IsRAID5Supported();
    const bool raid6 = raid5 && controller.IsAttributeTrue(ATTR_NAME_IS_ADG_SUPPORTED);

    // The order matters: the last level that fits an array becomes its default.
    const RaidLevel levels[] = {
        {ATTR_VALUE_RAID_0, true, ATTR_NAME_RAID_01_STRIPE_SIZE},
        {ATTR_VALUE_RAID_1, true, ATTR_NAME_RAID_01_STRIPE_SIZE},
        {ATTR_VALUE_RAID_1ADM, tripleMirror, ATTR_NAME_RAID_01_STRIPE_SIZE},
        {ATTR_VALUE_RAID_10, true, ATTR_NAME_RAID_01_STRIPE_SIZE},
        {ATTR_VALUE_RAID_10ADM, tripleMirror, ATTR_NAME_RAID_01_STRIPE_SIZE},
        {ATTR_VALUE_RAID_5, raid5, ATTR_NAME_RAID_45_STRIPE_SIZE},
        {ATTR_VALUE_RAID_6, raid6, ATTR_NAME_RAID_6_STRIPE_SIZE},
        {ATTR_VALUE_RAID_50, raid5 && controller.IsAttributeTrue(ATTR_NAME_RAID_50_ENABLED),
         ATTR_NAME_RAID_45_STRIPE_SIZE},
        {ATTR_VALUE_RAID_60, raid6 && controller.IsAttributeTrue(ATTR_NAME_RAID_60_ENABLED),
         ATTR_NAME_RAID_6_STRIPE_SIZE},
    };

    Core::Capability& offered = root.addClass(ATTR_NAME_RAID, kForInformation);
    for (const RaidLevel& level : levels) {
        if (level.isOffered)
            addStripeSizes(offered.addInstance(level.value), controller.GetNumber<std::uint16_t>(level.stripeLimit));
    }
}

} // namespace Operations
