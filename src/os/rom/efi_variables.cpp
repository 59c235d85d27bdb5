#include "os/rom/efi_variables.h"

#include "common/format.h"
#include "platform/platform.h"

namespace Core::SysMod {
namespace {

/// A variable's file holds the attributes, in host byte order, and then the data.
constexpr std::size_t kAttributesSize = sizeof(EfiVariable::attributes);

std::string pathOf(const EfiVariable& variable)
{
    return "/sys/firmware/efi/efivars/" + makeEfiVariableFileName(variable);
}

} // namespace

bool isEfiSystem()
{
    Platform& platform = Platform::current();
    return platform.pathExists("/proc/efi/systab") || platform.pathExists("/sys/firmware/efi/systab");
}

std::string makeEfiVariableFileName(const EfiVariable& variable)
{
    const auto& [first, second, third, last] = variable.vendorGuid;
    return variable.name + Common::format("-%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", first, second, third,
                                          last[0], last[1], last[2], last[3], last[4], last[5], last[6], last[7]);
}

EfiStatus readEfiVariable(EfiVariable& variable)
{
    const auto file = Platform::current().readFile(pathOf(variable));
    if (!file)
        return EfiStatus::NotFound;

    const Common::ByteView content(Common::bytesOfText(file.value));
    const Common::ByteView data = content.sub(kAttributesSize);
    if (content.size() < kAttributesSize || data.size() > variable.data.size())
        return EfiStatus::InvalidParameter;

    variable.attributes = content.read<std::uint32_t>();
    variable.data.assign(data.begin(), data.end());
    return EfiStatus::Success;
}

EfiStatus writeEfiVariable(const EfiVariable& variable)
{
    Common::Bytes content(kAttributesSize + variable.data.size());
    Common::storeBytes(content, 0, Common::bytesOf(variable.attributes));
    Common::storeBytes(content, kAttributesSize, variable.data);
    return Platform::current().writeFile(pathOf(variable), content) ? EfiStatus::InvalidParameter : EfiStatus::Success;
}

EfiStatus deleteEfiVariable(const EfiVariable& variable)
{
    return Platform::current().removeFile(pathOf(variable)) ? EfiStatus::AccessDenied : EfiStatus::Success;
}

} // namespace Core::SysMod
