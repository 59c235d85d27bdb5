#include "operations/diagnostics/dump/type_proxies.h"

#include "common/byte_view.h"

namespace {

/// One proxy serves the type, another its arrays.
template <typename Proxy>
void registerType(const std::string& name)
{
    TypeProxyFactory::registerTypeProxy(std::make_shared<Proxy>(name));
    TypeProxyFactory::registerTypeProxy(std::make_shared<Proxy>(name + " []"));
}

} // namespace

std::string StringTypeProxy::toString(const void* data, uint32_t size) const
{
    return Common::ByteView(data, size).rawText();
}

void StringTypeProxy::fromString(void* data, uint32_t size, std::string_view text) const
{
    Common::storeText({static_cast<uint8_t*>(data), size}, text.substr(0, text.find('\0')));
}

std::string NullTypeProxy::toString(const void*, uint32_t) const
{
    return {};
}

void NullTypeProxy::fromString(void* data, uint32_t size, std::string_view) const
{
    std::memset(data, 0, size);
}

void registerTypeProxies()
{
    registerType<NumberTypeProxy<uint8_t>>("BYTE");
    registerType<NumberTypeProxy<uint16_t>>("WORD");
    registerType<NumberTypeProxy<uint32_t>>("DWORD");
    registerType<NumberTypeProxy<uint64_t>>("QWORD");
    registerType<StringTypeProxy>("char");
    registerType<NullTypeProxy>("RESERVED");
}
