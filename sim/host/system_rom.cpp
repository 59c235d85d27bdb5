#include "sim/host/system_rom.h"

#include "common/format.h"
#include "common/hex.h"
#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Sim {
namespace {

using namespace Core::SysMod;

/// Non-volatile, with access at boot time and at run time.
constexpr std::array<std::uint8_t, 4> kUefiAttributes{7, 0, 0, 0};

constexpr std::size_t kBiosAddress = 0xF0000;
constexpr std::size_t kBiosSize = 0x10000;
constexpr std::size_t kBootTableOffset = 0x1000;
constexpr std::size_t kBootTextsOffset = 0x2000;
constexpr std::size_t kBootEntrySize = 16;

std::string uefiPathOf(const std::string& name)
{
    const EfiGuid& guid = kMakerVendorGuid;
    const std::string tail = ToLower(bytesToHex(guid.data4, ""));
    return "/sys/firmware/efi/efivars/" + name +
           Common::format("-%08x-%04x-%04x-", guid.data1, guid.data2, guid.data3) + tail.substr(0, 4) + '-' +
           tail.substr(4);
}

void addUefiFiles(FileTree& tree, const HostSettings& settings)
{
    tree.addFile("/sys/firmware/efi/systab", "ACPI20=0x7b7fe014\n");
    tree.addDirectory("/sys/firmware/efi/efivars");
    for (const auto& [name, data] : settings.uefiVariables) {
        std::string file(kUefiAttributes.begin(), kUefiAttributes.end());
        tree.addFile(uefiPathOf(name), file.append(data.begin(), data.end()));
    }
}

void addHealthLibrary(FileTree& tree, const std::string& version)
{
    const std::string versionedPath = kHealthLibraryPath + ('.' + version);
    tree.addFile(versionedPath, "");
    tree.addLink(kHealthLibraryPath, versionedPath.substr(versionedPath.rfind('/') + 1));
    tree.add(kHealthRomNode, Platform::FileType::CharacterDevice);
}

void writeBootTable(ByteSpan bios, const std::vector<BootDevice>& devices)
{
    constexpr std::string_view kSignature = "$IPL";
    putBytes(bios, kBootTableOffset, bytesOfText(kSignature));

    std::size_t entry = kBootTableOffset + kSignature.size();
    std::size_t text = kBootTextsOffset;
    for (const BootDevice& device : devices) {
        putLittle(bios, entry, 2, device.type);
        putLittle(bios, entry + 8, 2, text);
        putBytes(bios, text, bytesOfText(device.description));
        entry += kBootEntrySize;
        text += device.description.size() + 1;
    }
}

} // namespace

void addRomFiles(FileTree& tree, const HostSettings& settings)
{
    tree.add("/dev/mem", Platform::FileType::CharacterDevice);
    if (settings.uefi)
        addUefiFiles(tree, settings);
    if (!settings.healthLibrary.empty())
        addHealthLibrary(tree, settings.healthLibrary);
}

std::optional<std::string> uefiVariableAt(const HostSettings& settings, const std::string& path)
{
    for (const auto& variable : settings.uefiVariables) {
        if (uefiPathOf(variable.first) == path)
            return variable.first;
    }
    return std::nullopt;
}

Platform::Error writeUefiVariable(HostSettings& settings, const std::string& name, ByteView file)
{
    if (file.size() < kUefiAttributes.size() ||
        !std::equal(kUefiAttributes.begin(), kUefiAttributes.end(), file.begin()))
        return EINVAL;
    settings.uefiVariables[name].assign(file.begin() + kUefiAttributes.size(), file.end());
    return 0;
}

int serveRomRequest(HostSettings& settings, int command, RomVariableRequest& request)
{
    if (request.length > request.data.size())
        return -1;
    const std::string name(request.name.data(), strnlen(request.name.data(), request.name.size()));
    const ByteSpan data = ByteSpan(request.data).first(request.length);

    if (command == kWriteRomVariable) {
        settings.romVariables[name].assign(data.begin(), data.end());
        return 0;
    }
    const auto stored = settings.romVariables.find(name);
    if (command != kReadRomVariable || stored == settings.romVariables.end())
        return -1;
    putBytes(data, 0, stored->second);
    return 0;
}

Platform::Error readHostMemory(const HostSettings& settings, std::uint64_t address, ByteSpan bytes)
{
    Bytes memory(kBiosAddress + kBiosSize);
    if (address > memory.size() || bytes.size() > memory.size() - address)
        return EFAULT;
    if (!settings.bootDevices.empty())
        writeBootTable(ByteSpan(memory).subspan(kBiosAddress), settings.bootDevices);
    putBytes(bytes, 0, ByteView(memory).subspan(address));
    return 0;
}

} // namespace Sim
