#pragma once

#include "common/byte_view.h"
#include "os/rom/rom_records.h"

#include <string>

/// UEFI variables, through efivarfs.
namespace Core::SysMod {

enum class [[nodiscard]] EfiStatus : std::uint32_t{
    Success = 0,
    InvalidParameter = 0x80000002,
    NotFound = 0x8000000E,
    AccessDenied = 0x8000000F,
};

struct EfiVariable {
    std::string name;
    EfiGuid vendorGuid{};
    std::uint32_t attributes = 0;
    Common::Bytes data;
};

bool isEfiSystem();

std::string makeEfiVariableFileName(const EfiVariable& variable);

/// Fills in attributes and data. The size of `data` on entry is the most that is accepted.
EfiStatus readEfiVariable(EfiVariable& variable);

/// Never creates the variable.
EfiStatus writeEfiVariable(const EfiVariable& variable);
EfiStatus deleteEfiVariable(const EfiVariable& variable);

} // namespace Core::SysMod
