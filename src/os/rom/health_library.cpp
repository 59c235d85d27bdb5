#include "os/rom/health_library.h"

#include "common/hex.h"
#include "core/process_state.h"
#include "os/rom/efi_variables.h"
#include "os/rom/rom_records.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>

using Common::ByteView;

namespace Core::SysMod {
namespace {

constexpr std::size_t kCapacity = sizeof(RomVariableRequest::data);
constexpr int kFirstVersionWithSizedRequests = 3;
constexpr int kOpenReadWrite = 2;

struct RomVariableLibrary {
    Platform::Library handle = nullptr;
    int majorVersion = 0;
    HealthOpenEntry open = nullptr;
    HealthCloseEntry close = nullptr;
    void* request = nullptr; ///< Its signature depends on the version.

    bool isUsable() const { return open && close && request; }
};

RomVariableLibrary& loadedLibrary()
{
    return processState<RomVariableLibrary>();
}

RomVariableLibrary load()
{
    Platform& platform = Platform::current();
    RomVariableLibrary library{.handle = platform.openLibrary(kHealthLibraryPath)};
    if (!library.handle)
        return library;

    const auto target = platform.readLink(kHealthLibraryPath);
    if (!target || std::sscanf(target.value.c_str(), "libvxmonintrfc.so.%9d", &library.majorVersion) != 1)
        return library;

    library.request = platform.findSymbol(library.handle, "vxIoctlRequest");
    library.open = reinterpret_cast<HealthOpenEntry>(platform.findSymbol(library.handle, "vxOpenRequest"));
    library.close = reinterpret_cast<HealthCloseEntry>(platform.findSymbol(library.handle, "vxCloseRequest"));
    return library;
}

/// The health driver's ROM node, open for one read or write.
class RomNode {
public:
    RomNode() : m_handle(loadRomVariableLibrary() ? loadedLibrary().open(kHealthRomNode, kOpenReadWrite) : kClosed) {}
    RomNode(const RomNode&) = delete;
    RomNode& operator=(const RomNode&) = delete;
    ~RomNode()
    {
        if (m_handle != kClosed)
            loadedLibrary().close(m_handle);
    }

    [[nodiscard]] bool sendRomVariableRequest(int command, RomVariableRequest& request) const
    {
        if (m_handle == kClosed)
            return false;
        void* entry = loadedLibrary().request;
        if (loadedLibrary().majorVersion >= kFirstVersionWithSizedRequests)
            return reinterpret_cast<HealthSizedRequestEntry>(entry)(m_handle, command, &request, sizeof request) == 0;
        return reinterpret_cast<HealthRequestEntry>(entry)(m_handle, command, &request) == 0;
    }

private:
    static constexpr int kClosed = -1;
    int m_handle;
};

RomVariableRequest makeRequest(std::string_view name, std::size_t length, std::uint8_t fill = 0)
{
    RomVariableRequest request{};
    request.name.fill(static_cast<char>(fill));
    request.name[name.copy(request.name.data(), request.name.size() - 1)] = '\0';
    request.length = static_cast<std::uint32_t>(length);
    request.data.fill(fill);
    return request;
}

/// The library may leave the length as it was asked. Asked again with another filling, the bytes that it really
/// wrote are those that come out the same.
std::size_t measureStoredLength(const RomNode& node, std::string_view name, const RomVariableRequest& first)
{
    RomVariableRequest second = makeRequest(name, first.length, 0xFF);
    if (!node.sendRomVariableRequest(kReadRomVariable, second))
        return first.length;
    return std::mismatch(first.data.begin(), first.data.end(), second.data.begin()).first - first.data.begin();
}

} // namespace

bool loadRomVariableLibrary()
{
    RomVariableLibrary& library = loadedLibrary();
    if (!library.handle)
        library = load();
    return library.isUsable();
}

bool isRomVariableLibraryAvailable()
{
    return !isEfiSystem() && loadRomVariableLibrary();
}

std::optional<Common::Bytes> readRomVariableThroughLibrary(std::string_view name, std::size_t length)
{
    const std::size_t asked = length == 0 ? kCapacity : std::min(length, kCapacity);
    const RomNode node;
    RomVariableRequest answer = makeRequest(name, asked);
    if (!node.sendRomVariableRequest(kReadRomVariable, answer))
        return std::nullopt;

    const std::size_t stored = answer.length != asked ? answer.length : measureStoredLength(node, name, answer);
    const ByteView data = ByteView(answer.data).sub(0, stored);
    return Common::Bytes(data.begin(), data.end());
}

bool writeRomVariableThroughLibrary(std::string_view name, ByteView data)
{
    RomVariableRequest request = makeRequest(name, std::min(data.size(), kCapacity));
    data.copyTo(request.data);
    return RomNode().sendRomVariableRequest(kWriteRomVariable, request);
}

bool writeRomVariableFromText(std::string_view name, std::string_view value, std::size_t length)
{
    if (!readRomVariableThroughLibrary(name, 1))
        return false;
    const std::string bytes = value.starts_with("0x") ? HexStringToBytes(value.substr(2)) : std::string(value);
    return writeRomVariableThroughLibrary(name, ByteView(Common::bytesOfText(bytes)).sub(0, length));
}

} // namespace Core::SysMod
