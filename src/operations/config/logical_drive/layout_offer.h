#pragma once

#include "operations/config/logical_drive/raid_layout.h"
#include "schema/visitors.h"

namespace Operations {

/// The RAID levels, parity group counts and stripe sizes of a controller, narrowed to what one array can carry. A
/// derived class decides on each stripe size; whatever is left without one is not offered.
class LayoutOffer {
public:
    LayoutOffer(const Schema::Array& array, Schema::ArrayController& controller)
        : m_array(array), m_controller(controller)
    {}
    virtual ~LayoutOffer() = default;

    /// The class ATTR_NAME_RAID, which may be empty.
    Core::CapabilityPtr raidLevels() const;

    /// Whether raidLevels() would have an instance, found without building it.
    bool offersAnyLevel() const;

protected:
    /// Adds the choices of parity distribution and shift, if experimental capabilities are switched on.
    static void addParityLayoutChoices(Core::Capability& level, std::string_view currentDistribution = {},
                                       std::string_view currentShift = {});

    const Schema::Array& m_array;
    Schema::ArrayController& m_controller;

private:
    /// Adds an instance for the controller's `supported` stripe size, or does not. The layout is valid.
    virtual void offerStripeSize(Core::Capability& stripes, const RaidLayout& layout,
                                 const Core::Capability& supported) const = 0;
    virtual void addLevelOptions(Core::Capability& level, const RaidLayout& layout) const = 0;

    /// Whether offerStripeSize would add the instance. This one lets it try, so a class whose offerStripeSize asks
    /// this must decide here itself.
    virtual bool offersStripeSize(const RaidLayout& layout, const Core::Capability& supported) const;
    virtual bool isCurrentLevel(const RaidLayout&) const { return false; }
    virtual bool isCurrentGrouping(const RaidLayout&) const { return false; }

    bool isRuledOutBySpares(std::string_view level) const;
    Core::CapabilityPtr parityGroupCounts(RaidLayout layout, const Core::Capability& supportedStripes) const;
    Core::CapabilityPtr stripeSizes(const RaidLayout& layout, const Core::Capability& supportedStripes) const;
    bool offersAnyGrouping(RaidLayout layout, const Core::Capability& supportedStripes) const;
    bool offersAnyStripeSize(const RaidLayout& layout, const Core::Capability& supportedStripes) const;
};

} // namespace Operations
