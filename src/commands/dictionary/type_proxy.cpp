#include "commands/dictionary/type_proxy.h"

#include "common/hex.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace {

/// Removes the next blank-separated token from `text` and returns it.
std::string_view takeToken(std::string_view& text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const std::string_view token = text.substr(0, text.find(' '));
    text.remove_prefix(token.size());
    return token;
}

/// The first pair of digits is the most significant byte; a short token leaves the low bytes as they are.
void parseElement(std::string_view token, std::span<uint8_t> element)
{
    if (token.starts_with("0x") || token.starts_with("0X"))
        token.remove_prefix(2);
    if (token.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return;

    const std::string digits = std::string(token.size() % 2, '0').append(token);
    for (size_t pair = 0; pair < std::min(digits.size() / 2, element.size()); ++pair)
        std::from_chars(&digits[2 * pair], &digits[2 * pair] + 2, element[element.size() - 1 - pair], 16);
}

} // namespace

std::string HexNumbersTypeProxy::toString(const void* data, uint32_t size) const
{
    constexpr std::string_view kPrefix = "0x";
    if (m_width == 0)
        return {};

    // Written in place: a dump of a reserved area formats hundreds of thousands of numbers.
    const std::size_t count = size / m_width;
    const std::span bytes(static_cast<const uint8_t*>(data), count * m_width);
    const std::size_t numberLength = kPrefix.size() + 2 * std::size_t{m_width};
    std::string text(count == 0 ? 0 : count * (numberLength + 1) - 1, ' ');
    char* out = text.data();
    for (std::size_t number = 0; number < count; ++number, ++out) {
        out = std::copy(kPrefix.begin(), kPrefix.end(), out);
        // The numbers are little-endian; the most significant byte comes first.
        const std::span element = bytes.subspan(number * m_width, m_width);
        for (auto byte = element.rbegin(); byte != element.rend(); ++byte) {
            *out++ = kHexDigits[*byte >> 4];
            *out++ = kHexDigits[*byte & 0x0F];
        }
    }
    return text;
}

void HexNumbersTypeProxy::fromString(void* data, uint32_t size, std::string_view text) const
{
    const std::span bytes(static_cast<uint8_t*>(data), size);
    for (uint32_t start = 0; start + m_width <= size; start += m_width)
        parseElement(takeToken(text), bytes.subspan(start, m_width));
}

std::vector<std::shared_ptr<TypeProxy>>& TypeProxyFactory::typeProxyList()
{
    static std::vector<std::shared_ptr<TypeProxy>> proxies;
    return proxies;
}

std::shared_ptr<TypeProxy> TypeProxyFactory::getTypeProxy(std::string_view typeName)
{
    for (const auto& proxy : typeProxyList()) {
        if (proxy->typeName() == typeName)
            return proxy;
    }
    return nullptr;
}

void TypeProxyFactory::registerTypeProxy(const std::shared_ptr<TypeProxy>& proxy)
{
    if (proxy && !getTypeProxy(proxy->typeName()))
        typeProxyList().push_back(proxy);
}
