// One member of a payload, by its name, as text.
#pragma once

#include "commands/dictionary/dictionary.h"

#include <optional>
#include <string>

struct MemberInfo {
    std::string type; ///< "[unknown]" unless the type has a proxy or is a structure.
    uint32_t size = 0;
    uint32_t offset = 0;
    bool isStructure = false; ///< Also for an array of structures.
};

/// Empty when the structure has no such member.
std::optional<MemberInfo> getMemberInfo(const StructureHandle& structure, std::string_view member);

/// The text from the proxy of the member's type, or a byte dump without one; empty for an unknown member. The
/// handle's data must be a whole instance of the structure.
std::string getMemberValue(const StructureHandle& structure, std::string_view member);

/// The reverse of getMemberValue. An unknown member changes nothing.
void setMemberValue(const StructureHandle& structure, std::string_view member, std::string_view text);
