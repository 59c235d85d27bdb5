#pragma once

// How association operations link a device with others anywhere in its tree.

#include "core/device.h"

#include <functional>

namespace Core {

/// Who gets the association that lists the other.
enum class Holder { Candidate = 1, Device = 2, Both = 3 };

/// The rule of one association.
struct AssociationPredicate {
    std::string_view name;
    Holder holder;
    std::function<bool(Device& device, Device& candidate)> Accepts;
};

/// Lists `target` in the holder's association of that name, unless it is listed already.
void addToAssociation(std::string_view name, Device& holder, Device& target);

/// Links the two as the holder says, as a predicate that accepts the candidate does. Yields the number of links.
int link(Device& device, Device& candidate, std::string_view name, Holder holder);

/// Offers the predicate every present device of the type in the whole tree, in tree order, and links those that it
/// accepts. Yields the number of links asked for, old or new; 0 for a device that is not below a root.
int associateWith(Device& device, const AssociationPredicate& predicate, std::string_view targetType);
int associateAll(Device& device, std::span<const AssociationPredicate> predicates, std::string_view targetType);

/// The same for a rule that accepts no device outside `scope`: only the devices below it are offered, so that a tree of
/// many controllers is not searched whole for each of their arrays.
int associateWithin(Device& device, const Device& scope, const AssociationPredicate& predicate,
                    std::string_view targetType);

/// associateWith for a class of candidates; `accepts` takes a `Candidate&`.
template <typename Candidate, typename Accepts>
int associate(Device& device, std::string_view name, Holder holder, Accepts accepts)
{
    const auto acceptsTyped = [&](Device&, Device& candidate) {
        auto* typed = dynamic_cast<Candidate*>(&candidate);
        return typed && accepts(*typed);
    };
    return associateWith(device, {name, holder, acceptsTyped}, Candidate::kType);
}

} // namespace Core
