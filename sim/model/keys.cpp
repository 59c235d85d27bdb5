#include "sim/model/keys.h"

#include "common/hex.h"

#include <algorithm>
#include <charconv>

namespace Sim {
namespace {

template <typename Number>
bool parseWhole(std::string_view digits, int base, Number& number)
{
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number, base);
    return error == std::errc{} && stop == end;
}

} // namespace

void Keys::refuse(const std::string& reason) const
{
    const std::string where = place();
    throw Refusal{where.empty() ? reason : where + ": " + reason};
}

void Keys::value(Bytes& member)
{
    std::string digits = bytesToHex(member, "");
    text(digits);
    if (!isReading())
        return;

    if (digits.size() % 2 != 0)
        refuse("expected pairs of hexadecimal digits");
    member.resize(digits.size() / 2);
    for (std::size_t i = 0; i < member.size(); ++i) {
        if (!parseWhole(std::string_view(digits).substr(2 * i, 2), 16, member[i]))
            refuse("expected pairs of hexadecimal digits");
    }
}

void Keys::fixedBytes(ByteSpan member)
{
    Bytes bytes(member.begin(), member.end());
    value(bytes);
    if (bytes.size() != member.size())
        refuse("expected " + std::to_string(2 * member.size()) + " hexadecimal digits");
    putBytes(member, 0, bytes);
}

std::uint64_t Keys::numberIn(const std::string& name) const
{
    std::uint64_t number = 0;
    if (!parseWhole(name, 10, number) || nameOf(number) != name)
        refuse("the key \"" + name + "\" is not a number");
    return number;
}

void Keys::oneOf(std::size_t& chosen, const std::vector<std::string_view>& texts)
{
    std::string spelled(texts[chosen]);
    text(spelled);
    const auto found = std::find(texts.begin(), texts.end(), spelled);
    if (found == texts.end()) {
        std::string allowed;
        for (const std::string_view one : texts)
            allowed += (allowed.empty() ? "\"" : ", \"") + std::string(one) + '"';
        refuse("expected one of " + allowed);
    }
    chosen = static_cast<std::size_t>(found - texts.begin());
}

} // namespace Sim
