#pragma once

#include <cstdint>
#include <string>

struct PHYSICAL_DRIVE_STATUS;

namespace Schema {
class ArrayController;
class SEP;
} // namespace Schema

namespace Operations {

/// What an enclosure processor is recognised by after a reset, which may change its number and its address.
class SEPLocation {
public:
    /// A connector of the controller, and a box on it. What is not known is empty or 0.
    struct Place {
        std::string port;
        std::uint8_t box = 0;

        bool isKnown() const { return !port.empty() && box != 0; }
        bool operator==(const Place&) const = default;
    };

    /// Asks the controller. If it does not answer, nothing is known.
    SEPLocation(Schema::ArrayController& controller, const Schema::SEP& sep, std::string productId);

    /// Below a host bus adapter, where a SEP is never looked for: good only for `toString`.
    explicit SEPLocation(const Schema::SEP& sep);

    /// As in "1E:1".
    std::string toString() const;

    /// Looks among the SEPs that the controller reports at this moment. One that cannot be identified ends the search.
    bool isPresentBehind(Schema::ArrayController& controller) const;

private:
    bool matchesByIdentity(const PHYSICAL_DRIVE_STATUS& candidate) const;
    bool matchesByPlace(const PHYSICAL_DRIVE_STATUS& candidate) const;

    std::string m_productId;
    std::uint64_t m_wwid = 0;
    float m_firmwareRevision = 0;
    Place m_place;
    Place m_activePath; ///< Only on a controller with redundant paths.
};

} // namespace Operations
