// Whether an array holds data, is a cache, or is one half of a split-mirror set.
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/array/read_array_info.h"
#include "operations/info/logical_drive/split_mirror_partner.h"

#include <algorithm>
#include <iterator>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// A type, as an array and as a logical drive spell it.
struct Type {
    std::string_view ofArray;
    std::string_view ofLogicalDrive;

    bool operator==(const Type&) const = default;
};

constexpr Type kData{ATTR_VALUE_ARRAY_TYPE_DATA, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA};
constexpr Type kCache{ATTR_VALUE_ARRAY_TYPE_CACHE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE};
constexpr Type kPrimary{ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                        ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY};
constexpr Type kBackup{ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                       ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP};
constexpr Type kOrphan{ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                       ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN};

Type typeOf(const Core::Device& logicalDrive)
{
    for (const Type& type : {kCache, kPrimary, kBackup, kOrphan}) {
        if (logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_TYPE, type.ofLogicalDrive))
            return type;
    }
    return kData;
}

/// What the logical drives claim, before the other half of a set has been looked at.
struct Claim {
    Type type = kData;
    bool primarySeen = false;
};

/// The first drive decides. A later one can only make the array a backup or an orphan, or show it to be a broken set.
/// Each of them tells its type.
Claim claimOf(const Core::DeviceList& logicalDrives)
{
    Claim claim;
    for (const Core::DevicePtr& drive : logicalDrives) {
        const Type type = typeOf(*drive);
        if (drive == logicalDrives.front())
            claim = {type, type == kPrimary};
        else if (type == kOrphan || (type == kBackup && claim.type != kOrphan))
            claim.type = type;
        else if (type == kPrimary && (claim.type == kData || claim.type == kCache))
            claim = {kData, true};
    }
    return claim;
}

bool partnerArrayMatches(const Core::DeviceList& logicalDrives)
{
    const auto partner = findSplitMirrorPartner(*logicalDrives.front());
    return partner && findLogicalDrives(partner->GetParent()).size() == logicalDrives.size();
}

bool isBrokenSet(const Claim& claim, const Core::DeviceList& logicalDrives)
{
    if (claim.type == kPrimary || claim.type == kBackup)
        return !partnerArrayMatches(logicalDrives);
    return claim.type == kData && claim.primarySeen;
}

} // namespace

void ReadArrayInfo::readArrayType(Schema::Array& array)
{
    // A cache array stays one even while it has no logical drive to tell by.
    if (array.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, kCache.ofArray))
        return;

    // An array holds logical drives of one type, so those whose reading told theirs tell it. Where none did, its type
    // is not known, and none is published: the type of data would let a logical drive that caches another be changed
    // as one that holds data. Whether a set is broken is judged only where every logical drive told.
    const Core::DeviceList logicalDrives = findLogicalDrives(array);
    Core::DeviceList told;
    std::ranges::copy_if(logicalDrives, std::back_inserter(told), [](const Core::DevicePtr& drive) {
        return drive->HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE);
    });
    if (told.empty() && !logicalDrives.empty()) {
        array.RemoveAttribute(ATTR_NAME_ARRAY_TYPE);
        return;
    }
    Claim claim = claimOf(told);
    if (told.size() == logicalDrives.size() && isBrokenSet(claim, logicalDrives)) {
        claim.type = claim.type == kBackup ? kOrphan : kData;
        for (const Core::DevicePtr& drive : logicalDrives)
            drive->SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, claim.type.ofLogicalDrive);
    }
    array.SetAttribute(ATTR_NAME_ARRAY_TYPE, claim.type.ofArray);
}

} // namespace Operations
