#include "os/discovery/adapters/pci_names.h"

#include "common/text.h"
#include "os/file_system_entry.h"

#include <algorithm>

namespace Core::SysMod {
namespace {

constexpr std::size_t kIdDigits = 4;

std::string nameAfter(std::string_view prefix, std::string_view line)
{
    return Trim(line.substr(std::min(prefix.size() + 1, line.size())));
}

/// Device lines are indented, and comments and blank lines may lie among them.
bool beginsNextVendor(std::string_view line)
{
    return line[0] != '\t' && line[0] != '#' && line[0] != '\n';
}

std::optional<std::string> findDeviceOfVendor(FileSystemFile& file, const std::string& prefix)
{
    for (bool lineStart = file.atLineStart(); const auto piece = file.nextPiece(); lineStart = file.atLineStart()) {
        if (piece->starts_with(prefix))
            return nameAfter(prefix, *piece);
        if (lineStart && beginsNextVendor(*piece))
            break;
    }
    return std::nullopt;
}

} // namespace

std::string lookupPciName(std::string_view id)
{
    FileSystemFile file("/usr/share/hwdata/pci.ids");
    if (!file.isRegularFile())
        file = FileSystemFile("/usr/share/pci.ids");
    if (id.size() != 2 * kIdDigits || !file.open())
        return {};

    const std::string_view vendorId = id.substr(0, kIdDigits);
    const std::optional<std::string> vendorLine = file.findLine(vendorId);
    if (!vendorLine)
        return {};
    return findDeviceOfVendor(file, "\t" + std::string(id.substr(kIdDigits)))
        .value_or("Adapter: " + nameAfter(vendorId, *vendorLine));
}

} // namespace Core::SysMod
