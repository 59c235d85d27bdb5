#include "common/wipe.h"

#include <cstring>

namespace Common {

void wipe(std::span<std::uint8_t> secret)
{
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
}

void wipe(std::string& secret)
{
    secret.resize(secret.capacity()); // Within its storage, so that all of it may be written.
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace Common
