#include "commands/dictionary/dictionary.h"

#include <span>

StructureInstance structureInstances[kMaxStructures];
uint32_t structureInstanceCount;
MemberInstance memberInstances[kMaxMembers];
uint32_t memberInstanceCount;

namespace {

constexpr std::string_view kTypePrefix = "KV_";

/// The records start out as zeros and are written once, so the text ends up terminated.
void store(char (&field)[kDictionaryTextSize], std::string_view text)
{
    text.copy(field, kDictionaryTextSize - 1);
}

/// Where the members of the structure lie; a dump looks members up by name all the time.
std::span<const MemberInstance> membersOf(const StructureHandle& structure)
{
    if (structure.index >= structureInstanceCount)
        return {};
    const StructureInstance& instance = structureInstances[structure.index];
    return std::span<const MemberInstance>(memberInstances, memberInstanceCount)
        .subspan(instance.firstMember, instance.memberEnd - instance.firstMember);
}

/// Whether a stored text is `text`, without measuring the stored one first.
bool storedTextIs(const char (&field)[kDictionaryTextSize], std::string_view text)
{
    return text.size() < kDictionaryTextSize && field[text.size()] == '\0' &&
           std::char_traits<char>::compare(field, text.data(), text.size()) == 0;
}

} // namespace

void addStructure(std::string_view name)
{
    if (structureInstanceCount < kMaxStructures)
        store(structureInstances[structureInstanceCount++].name, name);
}

void addMember(std::string_view structure, std::string_view name, uint32_t offset, uint32_t size, std::string_view type)
{
    const StructureHandle owner = findStructure(structure, nullptr);
    if (!owner.found() || memberInstanceCount == kMaxMembers)
        return;
    if (type.starts_with(kTypePrefix))
        type.remove_prefix(kTypePrefix.size());

    StructureInstance& instance = structureInstances[owner.index];
    if (instance.memberEnd == 0)
        instance.firstMember = memberInstanceCount;
    instance.memberEnd = memberInstanceCount + 1;

    MemberInstance& member = memberInstances[memberInstanceCount++];
    member.structureIndex = owner.index;
    member.offset = offset;
    member.size = size;
    store(member.name, name);
    store(member.type, type);
}

void setStructureSize(std::string_view structure, uint32_t size)
{
    if (const StructureHandle handle = findStructure(structure, nullptr); handle.found())
        structureInstances[handle.index].size = size;
}

StructureHandle findStructure(std::string_view name, const void* data)
{
    void* const instance = const_cast<void*>(data);
    for (uint32_t index = 0; index < structureInstanceCount; ++index) {
        if (storedTextIs(structureInstances[index].name, name))
            return {index, instance};
    }
    return {StructureHandle::kNotFound, instance};
}

uint32_t getStructureSize(const StructureHandle& structure)
{
    return structure.index < structureInstanceCount ? structureInstances[structure.index].size : 0;
}

std::vector<const char*> getStructureMembers(const StructureHandle& structure)
{
    std::vector<const char*> names;
    for (const MemberInstance& member : membersOf(structure)) {
        if (member.structureIndex == structure.index)
            names.push_back(member.name);
    }
    return names;
}

const MemberInstance* findMember(const StructureHandle& structure, std::string_view name)
{
    for (const MemberInstance& member : membersOf(structure)) {
        if (member.structureIndex == structure.index && storedTextIs(member.name, name))
            return &member;
    }
    return nullptr;
}
