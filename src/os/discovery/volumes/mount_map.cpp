#include "os/discovery/volumes/mount_map.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "core/process_state.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

namespace Core::SysMod {
namespace {

/// What a line of a table says: fstab's device, mount point and type; mtab's device, directory and type; /proc/swaps's
/// file name and type.
struct TableLine {
    std::string device;
    std::string directory;
    std::string type;
};

/// How fstab names a device by what is written on it or by the hardware's own identifier, and where the host keeps the
/// links of those names.
constexpr std::pair<std::string_view, std::string_view> kTags[] = {
    {"UUID=", "/dev/disk/by-uuid/"},
    {"LABEL=", "/dev/disk/by-label/"},
    {"PARTUUID=", "/dev/disk/by-partuuid/"},
    {"PARTLABEL=", "/dev/disk/by-partlabel/"},
    {"ID=", "/dev/disk/by-id/"},
};

/// The quotation marks that a tag's value may stand in.
constexpr std::string_view kQuotes = "\"'";

constexpr std::string_view kSwap = "swap";

/// What the kernel adds to the name of a swap file or node that was unlinked while in use.
constexpr std::string_view kUnlinked = " (deleted)";

/// As the kernel allows in one path.
constexpr int kMostLinks = 40;

/// A character that a table writes escaped, and how long its escape is.
struct Escape {
    char character;
    std::size_t length;
};

bool isOctalDigit(char character)
{
    return character >= '0' && character <= '7';
}

/// The tables write a character that would end a field, such as a blank, as a backslash and its three octal digits
/// (\040); a backslash may also be doubled.
std::optional<Escape> escapeAt(std::string_view text)
{
    constexpr std::size_t kOctalLength = 4;
    if (text.starts_with("\\\\"))
        return Escape{'\\', 2};
    if (text.size() < kOctalLength || text.front() != '\\' || text[1] > '3' ||
        !std::all_of(text.begin() + 1, text.begin() + kOctalLength, isOctalDigit))
        return std::nullopt;
    const int code = (text[1] - '0') * 64 + (text[2] - '0') * 8 + (text[3] - '0');
    return Escape{static_cast<char>(code), kOctalLength};
}

/// Removes the next field from the line, and returns it with its escapes undone.
std::string takeField(std::string_view& line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);

    std::string field;
    while (!line.empty() && !IsBlank(line.front())) {
        const auto escape = escapeAt(line);
        field += escape ? escape->character : line.front();
        line.remove_prefix(escape ? escape->length : 1);
    }
    return field;
}

/// The error of a table that cannot be read.
Platform::Result<std::vector<TableLine>> readTable(const std::string& path)
{
    const auto table = Platform::current().readFile(path);
    if (!table)
        return Platform::Result<std::vector<TableLine>>::failure(table.error);

    std::vector<TableLine> lines;
    for (std::string_view line : Common::split(table.value, "\n")) {
        std::string device = takeField(line);
        if (device.empty() || device.front() == '#')
            continue;
        std::string directory = Trim(takeField(line));
        lines.push_back({std::move(device), std::move(directory), takeField(line)});
    }
    return {std::move(lines)};
}

std::string directoryOf(const std::string& path)
{
    const std::string directory = std::filesystem::path(path).parent_path().string();
    const auto real = Platform::current().realPath(directory);
    return real ? real.value : directory;
}

/// What a table's first field names: a device, or what is not a path, such as "proc" or a server's export.
struct NamedDevice {
    std::string name;
    /// False for a path at whose end no node stands, such as the "/dev/root" of a kernel that mounted its root itself.
    bool isThere = true;
};

/// Where a path leads once every link on the way is followed, also where it ends at a node that is not there.
NamedDevice followLinks(std::string path)
{
    Platform& platform = Platform::current();
    for (int hop = 0; hop < kMostLinks; ++hop) {
        if (auto real = platform.realPath(path))
            return {std::move(real.value)};
        const auto target = platform.readLink(path);
        if (!target)
            break;
        const std::string joined =
            target.value.starts_with('/') ? target.value : directoryOf(path) + '/' + target.value;
        path = std::filesystem::path(joined).lexically_normal().string();
    }
    return {std::move(path), false};
}

/// A value in double or in single quotes, as fstab's readers take either, without them.
std::string_view unquoted(std::string_view value)
{
    const bool isQuoted =
        value.size() >= 2 && kQuotes.find(value.front()) != std::string_view::npos && value.back() == value.front();
    return isQuoted ? value.substr(1, value.size() - 2) : value;
}

/// How udev names the link of a label or an identifier: a character that could mislead a shell or a path, such as a
/// blank or a slash, is written as \x and two hexadecimal digits. Other bytes, those of UTF-8 among them, stay.
std::string linkNameOf(std::string_view value)
{
    constexpr std::string_view kKept = "#+-.:=@_";
    std::string name;
    for (const char character : value) {
        const auto byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte) || byte >= 0x80 || kKept.find(character) != std::string_view::npos)
            name += character;
        else
            name += Common::format("\\x%02x", byte);
    }
    return name;
}

/// What is not a path stays as it is.
NamedDevice deviceNamed(std::string_view field)
{
    for (const auto& [tag, directory] : kTags) {
        if (field.starts_with(tag))
            return followLinks(std::string(directory).append(linkNameOf(unquoted(field.substr(tag.size())))));
    }
    return field.starts_with('/') ? followLinks(std::string(field)) : NamedDevice{std::string(field)};
}

void addMount(MountMap& mounts, const std::string& device, std::string_view directory)
{
    const auto [known, isNew] = mounts.emplace(device, directory);
    if (isNew)
        return;
    const auto points = Common::split(known->second, ",");
    if (std::ranges::find(points, directory) == points.end())
        known->second.append(",").append(directory);
}

/// The partitions of sda are sda1 and so on. Those of nvme0n1 are nvme0n1p1: nvme0n11 is another device.
bool isPartitionOf(std::string_view device, std::string_view node)
{
    const bool endsInDigit = !node.empty() && Common::isDecimal(node.substr(node.size() - 1));
    const std::string stem = std::string(node) + (endsInDigit ? "p" : "");
    return device.starts_with(stem) && Common::isDecimal(device.substr(stem.size()));
}

/// Each line of /proc/self/mountinfo gives the mount's ID, its parent's, and the major:minor of its device. False where
/// it cannot be read.
bool readMountedNumbers(std::set<DeviceNumber>& numbers)
{
    const auto table = Platform::current().readFile("/proc/self/mountinfo");
    for (std::string_view line : Common::split(table.value, "\n")) {
        takeField(line);
        takeField(line);
        const auto number = readDeviceNumber(takeField(line));
        if (number && number->first != 0)
            numbers.insert(*number);
    }
    return bool(table);
}

} // namespace

std::optional<DeviceNumber> readDeviceNumber(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view major = text.substr(0, colon);
    const std::string_view minor = text.substr(colon + 1);
    if (!Common::isDecimal(major) || !Common::isDecimal(minor))
        return std::nullopt;
    return DeviceNumber{Common::toNumber<unsigned>(major), Common::toNumber<unsigned>(minor)};
}

MountTables readMountTables()
{
    MountTables tables;
    bool mountsANodeThatIsNotThere = false;
    const auto readMounts = [&](const char* path) {
        const auto lines = readTable(path);
        for (const TableLine& line : lines.value) {
            const NamedDevice device = deviceNamed(line.device);
            mountsANodeThatIsNotThere |= !device.isThere;
            addMount(tables.mounts, device.name, line.directory);
        }
        return bool(lines);
    };
    const bool mtabRead = readMounts("/etc/mtab");
    const bool procRead = readMounts("/proc/self/mounts"); // Whether /proc is there to be read.
    // A mount whose device has no node is known by its number alone; the others are known by their names.
    const bool numbersRead = readMountedNumbers(tables.mountedNumbers) || !mountsANodeThatIsNotThere;

    // Its first line names the columns. A swap file lies on a file system that is mounted.
    const auto activeSwap = readTable("/proc/swaps");
    for (const TableLine& line : activeSwap.value) {
        std::string_view device = line.device;
        if (device.ends_with(kUnlinked))
            device.remove_suffix(kUnlinked.size());
        if (device.starts_with('/'))
            addMount(tables.mounts, deviceNamed(device).name, kSwap);
    }
    for (const TableLine& line : readTable("/etc/fstab").value) {
        if (line.type == kSwap || line.directory == kSwap)
            addMount(tables.mounts, deviceNamed(line.device).name, kSwap);
    }

    // A kernel built without swap has no /proc/swaps, where the rest of /proc is there.
    const bool swapRead = activeSwap || (activeSwap.error == ENOENT && procRead);
    tables.isComplete = (mtabRead || procRead) && swapRead && numbersRead;
    return tables;
}

MountTables& lastMountTables()
{
    struct LastListing {
        MountTables tables;
    };
    return processState<LastListing>().tables;
}

bool isMounted(const MountMap& mounts, std::string_view node)
{
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const auto& mount) { return mount.first == node || isPartitionOf(mount.first, node); });
}

std::string nodePathOfBlockName(std::string_view name)
{
    std::string path = "/dev/" + std::string(name);
    std::replace(path.begin() + 5, path.end(), '!', '/');
    return path;
}

} // namespace Core::SysMod
