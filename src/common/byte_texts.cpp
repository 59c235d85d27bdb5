#include "common/byte_texts.h"

#include "common/byte_view.h"
#include "common/format.h"
#include "common/hex.h"

#include <cctype>
#include <cstdio>

std::string DigitsAndDotsFromBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (std::isdigit(byte) || byte == '.')
            text += static_cast<char>(byte);
    }
    return text;
}

bool IPv4TextToBytes(std::span<std::uint8_t, 4> bytes, std::string_view text)
{
    long numbers[4] = {};
    const std::string terminated(text);
    bool valid =
        std::sscanf(terminated.c_str(), "%ld.%ld.%ld.%ld", &numbers[0], &numbers[1], &numbers[2], &numbers[3]) == 4;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<std::uint8_t>(numbers[index]);
        valid = valid && bytes[index] == numbers[index];
    }
    return valid;
}

std::string BytesToIPv4Text(std::span<const std::uint8_t, 4> bytes)
{
    return Common::format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string BytesToIPv4Text(std::uint32_t packedBytes)
{
    return BytesToIPv4Text(Common::bytesOf(packedBytes).first<4>());
}

std::string BytesToMacText(std::span<const std::uint8_t, 6> bytes)
{
    return bytesToHex(bytes, ":");
}
