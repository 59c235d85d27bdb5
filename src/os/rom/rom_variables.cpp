#include "os/rom/rom_variables.h"

#include "os/rom/efi_variables.h"
#include "os/rom/health_library.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

constexpr std::size_t kControllerVariableSize = 40;
constexpr std::uint32_t kNonVolatileAndAlwaysAccessible = 7;

EfiVariable blankControllerVariable()
{
    return {"RaidConfig", kMakerVendorGuid, kNonVolatileAndAlwaysAccessible, Common::Bytes(kControllerVariableSize)};
}

bool fitsEfiVariable(std::string_view name, std::size_t length)
{
    return name == kControllerVariable && length <= kControllerVariableSize;
}

} // namespace

std::optional<Common::Bytes> readRomVariable(std::string_view name, std::size_t length)
{
    if (!isEfiSystem()) {
        std::optional<Common::Bytes> data = readRomVariableThroughLibrary(name, length);
        if (data)
            data->resize(std::min(data->size(), length));
        return data;
    }

    EfiVariable variable = blankControllerVariable();
    if (!fitsEfiVariable(name, length) || readEfiVariable(variable) != EfiStatus::Success)
        return std::nullopt;
    variable.data.resize(length);
    return variable.data;
}

bool writeRomVariable(std::string_view name, Common::ByteView data)
{
    if (!isEfiSystem())
        return writeRomVariableThroughLibrary(name, data);

    EfiVariable variable = blankControllerVariable();
    data.copyTo(variable.data);
    return fitsEfiVariable(name, data.size()) && writeEfiVariable(variable) == EfiStatus::Success;
}

} // namespace Core::SysMod
