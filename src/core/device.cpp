// A device's identity, its place in the tree and its associations.

#include "core/device.h"

#include "common/sync/mutex.h"
#include "core/device_association.h"
#include "core/device_class.h"
#include "interface/vocabulary.h"

#include <atomic>
#include <map>

namespace Core {

using namespace Interface::Vocabulary;

namespace {

/// Counts the changes to the shape of all trees, so that no two changes leave the same stamp.
std::atomic<std::uint64_t>& shapeVersion()
{
    static std::atomic<std::uint64_t> version{0};
    return version;
}

/// The shape changes and the attribute changes together.
std::atomic<std::uint64_t>& changeCount()
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}

} // namespace

struct Device::TypeIndex {
    std::uint64_t stamp = 0; ///< The shape stamp of the subtree for which it was built.
    std::map<std::string, std::vector<Device*>, std::less<>> byType;
};

Device::TreeLock::TreeLock(const Device& device) : m_mutex(device.m_lock)
{
    m_mutex->lock();
}

Device::TreeLock::~TreeLock()
{
    m_mutex->unlock();
}

Device::Device() : m_lock(std::make_shared<Mutex>()) {}

Device::Device(const Device& source) : Device()
{
    SetAttributes(source);
    m_attributesStamp = source.m_attributesStamp;
}

Device& Device::operator=(const Device& source)
{
    if (this == &source)
        return *this;
    // Most devices are assigned a copy of themselves that neither has changed since: their attributes are not compared.
    if (m_attributesStamp != source.m_attributesStamp) {
        if (Attributes() != source.Attributes()) {
            ClearAttributes();
            SetAttributes(source);
        }
        m_attributesStamp = source.m_attributesStamp;
    }
    return *this;
}

Device::~Device() = default;

void Detail::publishType(Device& device, const char* type)
{
    device.SetAttribute(ATTR_NAME_TYPE, type);
}

std::string Device::GetType() const
{
    return m_type.value_or(std::string());
}

bool Device::IsType(std::string_view type) const
{
    return m_type && *m_type == type;
}

void Device::AttributeChanged(std::string_view name)
{
    m_attributesStamp = ++changeCount();
    if (!name.empty() && name != ATTR_NAME_TYPE)
        return;
    std::optional<std::string> type;
    if (HasAttribute(ATTR_NAME_TYPE))
        type = GetValueFor(ATTR_NAME_TYPE);
    if (type != m_type) {
        m_type = std::move(type);
        NoteShapeChange();
    }
}

void Device::NoteShapeChange()
{
    // A search from an ancestor walks through this device, one from elsewhere does not: a reenumeration of one
    // controller leaves the indexes of the others as they are.
    const std::uint64_t stamp = ++shapeVersion();
    for (Device* device = this; device; device = device->m_parent)
        device->m_shapeStamp = stamp;
    ++changeCount();
}

std::uint64_t Device::ChangeCount()
{
    return changeCount();
}

void Device::SetDeleted(bool deleted)
{
    if (std::exchange(m_deleted, deleted) != deleted)
        NoteShapeChange();
}

const std::vector<Device*>& Device::PresentOfType(const std::string& type)
{
    if (!m_typeIndex || m_typeIndex->stamp != m_shapeStamp)
        m_typeIndex = std::make_unique<TypeIndex>(TypeIndex{.stamp = m_shapeStamp});

    auto [entry, isNew] = m_typeIndex->byType.try_emplace(type);
    if (isNew) {
        // The same walk as a search downwards: a deleted device is not taken, nor is anything below it.
        const auto collect = [&type, &found = entry->second](auto& self, Device& device) -> void {
            if (device.m_deleted)
                return;
            if (device.IsType(type))
                found.push_back(&device);
            for (const DevicePtr& child : device.Children())
                self(self, *child);
        };
        collect(collect, *this);
    }
    return entry->second;
}

std::string Device::GetUniqueId() const
{
    const TreeLock lock(*this);
    return BuildUniqueId();
}

bool Device::IsSame(const Device*) const
{
    return true;
}

bool Device::IsPresent() const
{
    const TreeLock lock(*this);
    return !m_deleted;
}

bool Device::HasParent() const
{
    const TreeLock lock(*this);
    return m_parent != nullptr;
}

DevicePtr Device::GetParent() const
{
    const TreeLock lock(*this);
    return m_parent ? m_parent->GetOwner() : nullptr;
}

DevicePtr Device::GetSelf() const
{
    return HasParent() ? GetOwner() : nullptr;
}

DevicePtr Device::GetOwner() const
{
    return std::const_pointer_cast<Device>(weak_from_this().lock());
}

const DeviceList& Device::Children() const
{
    static const DeviceList none;
    return none;
}

bool Device::HasChild(const Device& device) const
{
    const TreeLock lock(*this);
    return std::any_of(Children().begin(), Children().end(),
                       [&](const DevicePtr& child) { return device.IsSame(child.get()); });
}

bool Device::AddChild(const DevicePtr&)
{
    return false;
}

DeviceList::const_iterator Device::RemoveChild(const DevicePtr&)
{
    return Children().end();
}

bool Device::AddDevice(const DevicePtr& discovered)
{
    const TreeLock lock(*this);
    for (const DevicePtr& child : Children()) {
        if (discovered->IsSame(child.get())) {
            child->Absorb(*discovered);
            return false;
        }
    }

    if (!Adopt(discovered))
        return false;
    discovered->SetAttribute(ATTR_NAME_UNIQUE_ID, discovered->GetUniqueId());
    return true;
}

bool Device::Adopt(const DevicePtr& child)
{
    if (!AddChild(child))
        return false;
    child->ShareLock(m_lock);
    child->SetDeleted(false);
    child->m_parent = this;
    NoteShapeChange();
    return true;
}

void Device::ShareLock(const std::shared_ptr<Mutex>& lock)
{
    m_lock = lock;
    for (const DevicePtr& child : Children())
        child->ShareLock(lock);
}

void Device::Absorb(const Device& rediscovered)
{
    SetDeleted(false);
    // A discovery may report the child itself, and merging can begin by emptying the attributes.
    if (&rediscovered != this) {
        MergeFrom(rediscovered);
        SetAttributes(rediscovered);
    }
    SetAttribute(ATTR_NAME_UNIQUE_ID, GetUniqueId());
}

void Device::MergeFrom(const Device&) {}

DeviceList::const_iterator Device::RemoveDevice(const DevicePtr& child)
{
    const TreeLock lock(*this);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): `child` may be the very entry that goes.
    const DevicePtr removed = child;
    if (!removed || removed->m_parent != this)
        return Children().end();

    removed->RemoveSubtree();
    // No later pass will reach a deleted device to break the cycles that it is part of.
    if (removed->m_deleted)
        removed->RemoveAllAssociations(false);
    removed->m_parent = nullptr;
    const auto next = RemoveChild(removed);
    NoteShapeChange();
    return next;
}

void Device::RemoveSubtree()
{
    for (auto child = Children().begin(); child != Children().end(); child = RemoveDevice(*child))
        (*child)->SetDeleted(true);
}

void Device::VisitTree(VisitorDevice& visitor)
{
    const TreeLock lock(*this);
    for (const DevicePtr& child : Children())
        child->VisitTree(visitor);
    static_cast<void>(visitor.visit(*this)); // A walk has no result; the visitor keeps what it needs.
}

DevicePtr Device::CloneTree() const
{
    const TreeLock lock(*this);
    DevicePtr copy = Clone();
    for (const DevicePtr& child : Children())
        copy->Adopt(child->CloneTree());
    return copy;
}

AssociationPtr Device::GetAssociation(std::string_view name) const
{
    const TreeLock lock(*this);
    const auto found = std::find_if(m_associations.begin(), m_associations.end(),
                                    [&](const AssociationPtr& association) { return association->GetName() == name; });
    return found == m_associations.end() ? nullptr : *found;
}

bool Device::AddAssociation(AssociationPtr association)
{
    const TreeLock lock(*this);
    RemoveAssociationByName(association->GetName());
    if (association->Count() == 0)
        return false;
    m_associations.push_back(std::move(association));
    return true;
}

AssociationList::const_iterator Device::RemoveAssociation(const AssociationPtr& association)
{
    const TreeLock lock(*this);
    const auto found = std::find(m_associations.cbegin(), m_associations.cend(), association);
    return found == m_associations.cend() ? found : m_associations.erase(found);
}

void Device::RemoveAssociationByName(std::string_view name)
{
    const TreeLock lock(*this);
    RemoveAssociation(GetAssociation(name));
}

void Device::RemoveAllAssociations(bool recursive)
{
    const TreeLock lock(*this);
    m_associations.clear();
    if (!recursive)
        return;
    for (const DevicePtr& child : Children())
        child->RemoveAllAssociations(true);
}

DeviceComposite::~DeviceComposite()
{
    const TreeLock lock(*this);
    RemoveAllAssociations(true);
    for (const DevicePtr& child : m_children)
        child->m_parent = nullptr;
}

bool DeviceComposite::AddChild(const DevicePtr& child)
{
    m_children.push_back(child);
    return true;
}

DeviceList::const_iterator DeviceComposite::RemoveChild(const DevicePtr& child)
{
    const auto found = std::find(m_children.cbegin(), m_children.cend(), child);
    return found == m_children.cend() ? found : m_children.erase(found);
}

} // namespace Core
