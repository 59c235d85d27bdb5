#pragma once

#include "core/device_subscriber.h"
#include "core/operation_return.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Common::Synchronization {
class RecursiveProcessMutex;
}

namespace Core {

/// A node of the device tree. Derive device classes from DeviceClass, and always hold a device by a shared pointer.
///
/// A device owns its children, and one recursive lock guards a whole tree. The functions here take that lock; reading
/// attributes and walking the lists that they return does not. A removed device lives on while somebody holds it, but
/// is no longer present, and nothing can be performed on it.
class Device : public AttributeSource, public DeviceSubscriber, public std::enable_shared_from_this<Device> {
public:
    class ReenumeratePredicate;
    class TreeLock;

    /// The attributes of a filter's refusal, and ATTR_NAME_OPERATION_NAME.
    using RefusalPtr = std::shared_ptr<const AttributeSource>;

    ~Device() override;

    // Identity

    /// ATTR_NAME_TYPE.
    std::string GetType() const;
    bool IsType(std::string_view type) const;

    /// Built anew from the present state; meaningful once the device has its parent.
    std::string GetUniqueId() const;

    /// Whether `other`, which may be null, stands for the same piece of hardware.
    virtual bool IsSame(const Device* other) const;

    // The tree

    bool IsPresent() const;
    bool HasParent() const;
    DevicePtr GetParent() const;

    /// An owner of this device while it is part of a tree: null without a parent, unless it is a root.
    virtual DevicePtr GetSelf() const;

    /// An owner of this device, in a tree or not.
    DevicePtr GetOwner() const;

    virtual const DeviceList& Children() const;

    /// Whether `device` takes one of the children for itself.
    bool HasChild(const Device& device) const;

    /// Takes a discovered device: true when it became a new child, false when it was merged into the child that is the
    /// same device, which keeps its place, its children and the attributes that the newcomer lacks.
    bool AddDevice(const DevicePtr& discovered) override;

    /// Detaches a child, and takes apart what is below it. Only those descendants are marked as deleted.
    DeviceList::const_iterator RemoveDevice(const DevicePtr& child) override;

    /// Visits every child before its parent, and drops the results.
    void VisitTree(VisitorDevice& visitor);

    /// Calls the visitor's visit for the class of this device.
    virtual OperationReturn Accept(VisitorDevice& visitor) = 0;

    /// A copy with the same attributes and a lock of its own; without parent, children, associations or operations.
    virtual DevicePtr Clone() const = 0;

    /// A copy of the subtree, under one new lock. It has no associations or operations until it is reenumerated.
    DevicePtr CloneTree() const;

    /// Takes back all that `copy`, a Clone() of this device, holds: its attributes and what its class keeps of its own.
    /// What ties the device to its tree stays: its parent, children, associations, operations and lock.
    virtual void RestoreFrom(const Device& copy) = 0;

    // Associations, at most one of each name

    const AssociationList& Associations() const { return m_associations; }
    bool HasAssociation(std::string_view name) const { return GetAssociation(name) != nullptr; }
    AssociationPtr GetAssociation(std::string_view name) const;

    /// Replaces the association of that name. One without devices only removes it, and yields false.
    bool AddAssociation(AssociationPtr association);
    AssociationList::const_iterator RemoveAssociation(const AssociationPtr& association);
    void RemoveAssociationByName(std::string_view name);
    void RemoveAllAssociations(bool recursive);

    // Operations. Every lookup first applies the write filters that a reenumeration deferred.

    const OperationList& Operations();
    bool HasOperation(std::string_view name) { return GetOperation(name) != nullptr; }

    /// Null unless the operation was available when the device was last reenumerated.
    OperationPtr GetOperation(std::string_view name);

    const std::list<RefusalPtr>& UnavailableOperations();
    bool HasUnavailableOperation(std::string_view name) { return GetUnavailableOperation(name) != nullptr; }
    RefusalPtr GetUnavailableOperation(std::string_view name);

    /// Filters the write operations again; what is listed of the reads and discoveries stays.
    void RebuildOperations();

    /// Runs the operation unless the device is deleted, clears its arguments, and adds the identifier of the device and
    /// the name of the operation to its result. Neither the filter nor the arguments are checked.
    OperationReturn PerformOperation(OperationPtr operation);

    // Reenumeration. The results are those of the operations performed, then a record of the run that always says
    // success. Runs exclude each other across all trees: an operation that a run performs must not start another.

    /// Brings the subtree in line with the hardware. A device that is not part of a tree is left alone.
    ResultList Reenumerate();
    ResultList Reenumerate(const ReenumeratePredicate& policy);

    /// Reads this device again and renews its associations and operations; its children stay as they are.
    ResultList Refresh();

    /// Removes every child and association, and lists no write operation.
    ResultList Reset();

    /// Has the subscriber handed each device at which a reenumeration is about to start. False for any event type but
    /// ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE.
    static bool Subscribe(std::string_view eventType, const std::shared_ptr<DeviceSubscriber>& subscriber);

    /// Counts the changes to the shape of all trees and to the attributes of all devices: what was read from the
    /// trees holds for as long as the count stays the same.
    static std::uint64_t ChangeCount();

protected:
    Device();
    Device(const Device& source);

    /// Takes the attributes of `source`, and nothing that ties this device to its tree, so that the assignment of a
    /// class takes all that a copy of it holds (RestoreFrom).
    Device& operator=(const Device& source);

    virtual std::string BuildUniqueId() const = 0;

    void AttributeChanged(std::string_view name) override;

    /// Takes over from a newly discovered copy of this device, whose attributes are copied afterwards, whatever else
    /// the class keeps.
    virtual void MergeFrom(const Device& rediscovered);

    /// False keeps a child that its parent's discovery no longer reports.
    virtual bool IsRemovable() const { return true; }

    /// The operations of the device's class.
    virtual const OperationList& Prototypes() const = 0;

    // These two only edit the list of children, and rely on the caller's lock.
    virtual bool AddChild(const DevicePtr& child);
    virtual DeviceList::const_iterator RemoveChild(const DevicePtr& child);

private:
    friend class DeviceComposite;
    friend class DeviceFinder;
    friend class Reenumeration;
    using Mutex = Common::Synchronization::RecursiveProcessMutex;
    struct TypeIndex;

    /// The present devices of the type here and below, in the order in which a search downwards meets them. Valid
    /// until the next change of this subtree's shape (see NoteShapeChange); the caller holds the lock.
    const std::vector<Device*>& PresentOfType(const std::string& type);

    /// Every change to which children a device has, whether it is deleted or what type it is, must call this on that
    /// device: it invalidates the type indexes of the device and of its ancestors, and of no other device.
    void NoteShapeChange();
    void SetDeleted(bool deleted);

    bool Adopt(const DevicePtr& child);
    void ShareLock(const std::shared_ptr<Mutex>& lock);
    void Absorb(const Device& rediscovered);
    void RemoveSubtree();

    /// Applies the operation's filter, and records a refusal.
    bool Admits(const DeviceOperation& operation);
    void ApplyWriteFilters(const ReenumeratePredicate& policy);
    void ApplyPendingFilters();

    std::shared_ptr<Mutex> m_lock;
    Device* m_parent = nullptr;
    OperationList m_operations;
    std::list<RefusalPtr> m_unavailableOperations;
    AssociationList m_associations;
    bool m_operationsDirty = false;    ///< The write operations have yet to be filtered.
    bool m_deleted = false;            ///< Removed, or about to be unless a discovery reports it again.
    std::optional<std::string> m_type; ///< The text of ATTR_NAME_TYPE, which searches compare all the time.
    std::uint64_t m_shapeStamp = 0;    ///< Renewed by every change of this subtree's shape.
    /// The change count of the last change of the attributes. A copy shares it while neither changes.
    std::uint64_t m_attributesStamp = 0;
    std::unique_ptr<TypeIndex> m_typeIndex;
};

/// Holds the lock of a device's tree, even if the device goes away meanwhile.
class Device::TreeLock {
public:
    explicit TreeLock(const Device& device);
    TreeLock(const TreeLock&) = delete;
    TreeLock& operator=(const TreeLock&) = delete;
    ~TreeLock();

private:
    std::shared_ptr<Mutex> m_mutex;
};

/// The policy of a reenumeration. This one does everything; derive from it to leave something out.
class Device::ReenumeratePredicate {
public:
    enum class Pass { DropAssociations, Other };

    virtual ~ReenumeratePredicate() = default;

    virtual bool ShouldCreateAssociations(const Device&, std::string_view /*operation*/) const { return true; }
    virtual bool ShouldDiscover(const Device&, std::string_view /*operation*/) const { return true; }
    virtual bool ShouldRead(const Device&, std::string_view /*operation*/) const { return true; }
    virtual bool ShouldDescend(const Device&, Pass) const { return true; }

    /// Leaves the filters of the write operations to the next lookup.
    virtual bool DeferFilters() const { return false; }

    /// False lists the write operation neither as available nor as unavailable.
    virtual bool ShouldFilterWrite(const Device&, std::string_view /*operation*/) const { return true; }

    /// Removes the children that no discovery of this run reports.
    virtual bool ShouldRediscoverChildren(const Device&) const { return true; }
};

/// A device that can have children. A copy has none.
class DeviceComposite : public Device {
public:
    ~DeviceComposite() override;
    const DeviceList& Children() const override { return m_children; }

protected:
    DeviceComposite() = default;
    DeviceComposite(const DeviceComposite& source) : Device(source) {}
    /// Keeps the children.
    DeviceComposite& operator=(const DeviceComposite& source)
    {
        Device::operator=(source);
        return *this;
    }

    bool AddChild(const DevicePtr& child) override;
    DeviceList::const_iterator RemoveChild(const DevicePtr& child) override;

    DeviceList m_children;
};

} // namespace Core
