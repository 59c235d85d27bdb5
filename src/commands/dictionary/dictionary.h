// The run-time catalogue of the payloads, for code that handles them by name, as the diagnostic dumps do.
// Interface::CommandMod::initialize fills it; after that it is only read, and needs no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// The room for a name or type text with its terminator. Longer ones are stored cut.
inline constexpr size_t kDictionaryTextSize = 64;
inline constexpr size_t kMaxStructures = 256;
inline constexpr size_t kMaxMembers = 2560;

struct StructureInstance {
    char name[kDictionaryTextSize];
    uint32_t size;
    /// The members lie between these two indexes of memberInstances, among those of structures registered alongside.
    uint32_t firstMember;
    uint32_t memberEnd;
};

struct MemberInstance {
    uint32_t structureIndex;
    char name[kDictionaryTextSize];
    uint32_t offset;
    uint32_t size;                  ///< Of an array: of all its elements.
    char type[kDictionaryTextSize]; ///< "BYTE", "WORD", "char", a structure's name, ...; " []" follows for an array.
};

extern StructureInstance structureInstances[kMaxStructures];
extern uint32_t structureInstanceCount;
extern MemberInstance memberInstances[kMaxMembers];
extern uint32_t memberInstanceCount;

/// A structure of the dictionary, together with one instance of it.
struct StructureHandle {
    static constexpr uint32_t kNotFound = UINT32_MAX;

    uint32_t index = kNotFound;
    void* data = nullptr;

    bool found() const { return index != kNotFound; }
};

/// Registration. A full table or an unknown structure makes the call do nothing. The prefix "KV_" of a type is dropped.
void addStructure(std::string_view name);
void addMember(std::string_view structure, std::string_view name, uint32_t offset, uint32_t size,
               std::string_view type);
void setStructureSize(std::string_view structure, uint32_t size);

/// The handle of an unknown name has size 0 and no members. Only setMemberValue writes through `data`.
StructureHandle findStructure(std::string_view name, const void* data);

uint32_t getStructureSize(const StructureHandle& structure);

/// The names of the members, in the order of their offsets.
std::vector<const char*> getStructureMembers(const StructureHandle& structure);

/// Null when the structure has no such member.
const MemberInstance* findMember(const StructureHandle& structure, std::string_view name);
