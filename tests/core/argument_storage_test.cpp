// Every block that this program frees through operator delete is searched first, while a test watches for a text: a
// password that moved on leaves its characters in the storage that it left.

#include "tests/core/test_devices.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<const std::string*> watched{nullptr};
std::atomic<int> sightings{0};

void searchBeforeFreeing(void* block) noexcept
{
    const std::string* text = watched.load();
    if (block && text) {
        const std::string_view bytes(static_cast<const char*>(block), malloc_usable_size(block));
        if (bytes.find(*text) != std::string_view::npos)
            ++sightings;
    }
    std::free(block);
}

void* allocate(std::size_t size) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void operator delete(void* block) noexcept
{
    searchBeforeFreeing(block);
}
void operator delete[](void* block) noexcept
{
    searchBeforeFreeing(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    searchBeforeFreeing(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    searchBeforeFreeing(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    searchBeforeFreeing(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    searchBeforeFreeing(block);
}

namespace CoreTest {
namespace {

class TakesArguments final : public Core::WriteOperation<WRITE> {};

TEST(Arguments, LeaveNoPasswordInTheStorageThatTheyFree)
{
    // Short enough to lie within its text. A text that moved away keeps all but its first character.
    const std::string password = "Qv3#Jz=9x!Lp";
    const std::string left = password.substr(1);
    watched = &left;
    {
        TakesArguments operation;
        operation.addArgument("user", "crypto");
        operation.addArgument("password", password);
        operation.addArgument("role", "officer");     // The list grows, and the password moves.
        operation.removeArgument({"user", "crypto"}); // The password moves down.
        operation.addArgument("mode", "local");
        EXPECT_EQ(operation.getArgumentValue("password"), password);
        operation.clearArguments();

        Core::DeviceOperation::ArgumentList list = {{"password", password}};
        list.push_back({"role", "officer"});
    }
    watched = nullptr;
    EXPECT_EQ(sightings.load(), 0);
}

} // namespace
} // namespace CoreTest
