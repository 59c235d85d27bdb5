#include "core/association_builder.h"

#include "core/device_association.h"
#include "core/device_queries.h"

namespace Core {
namespace {

int associateAmong(Device& device, std::span<const AssociationPredicate> predicates, const DeviceList& candidates)
{
    int links = 0;
    for (const AssociationPredicate& predicate : predicates) {
        for (const DevicePtr& candidate : candidates) {
            if (predicate.Accepts(device, *candidate))
                links += link(device, *candidate, predicate.name, predicate.holder);
        }
    }
    return links;
}

} // namespace

int link(Device& device, Device& candidate, std::string_view name, Holder holder)
{
    if (holder != Holder::Candidate)
        addToAssociation(name, device, candidate);
    if (holder != Holder::Device)
        addToAssociation(name, candidate, device);
    return holder == Holder::Both ? 2 : 1;
}

void addToAssociation(std::string_view name, Device& holder, Device& target)
{
    if (const AssociationPtr held = holder.GetAssociation(name)) {
        if (!held->HasDevice(target))
            held->AddDevice(target.GetOwner());
        return;
    }

    auto association = std::make_shared<DeviceAssociation>(name);
    association->AddDevice(target.GetOwner());
    holder.AddAssociation(std::move(association));
}

int associateWith(Device& device, const AssociationPredicate& predicate, std::string_view targetType)
{
    return associateAll(device, {&predicate, 1}, targetType);
}

int associateAll(Device& device, std::span<const AssociationPredicate> predicates, std::string_view targetType)
{
    return associateAmong(device, predicates, findDescendants(findRoot(device), targetType));
}

int associateWithin(Device& device, const Device& scope, const AssociationPredicate& predicate,
                    std::string_view targetType)
{
    return findRoot(device) ? associateAmong(device, {&predicate, 1}, findDescendants(scope, targetType)) : 0;
}

} // namespace Core
