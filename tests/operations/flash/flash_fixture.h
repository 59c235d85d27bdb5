#pragma once

#include "common/hex.h"
#include "core/operation_registry.h"
#include "interface/vocabulary.h"
#include "sim/devices/firmware_download.h"
#include "tests/support/library.h"

namespace Testing {

/// Bytes without a short period, so that a piece in the wrong place shows.
inline Common::Bytes imageOf(std::size_t size)
{
    Common::Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i + i / 251);
    return image;
}

class FlashTest : public LibraryTest {
public:
    /// The arguments that describe that memory, then the others.
    static Arguments inMemory(const void* address, std::size_t size, Arguments others = {})
    {
        using namespace Interface::Vocabulary;
        others.push_back({ATTR_NAME_BUFFER_ADDRESS, std::to_string(reinterpret_cast<std::uintptr_t>(address))});
        others.push_back({ATTR_NAME_BUFFER_SIZE, std::to_string(size)});
        return others;
    }

    static Arguments inMemory(const Common::Bytes& image, Arguments others = {})
    {
        return inMemory(image.data(), image.size(), std::move(others));
    }

    /// As in "27 00 00 00 00 00 98 00 00 00".
    std::vector<std::string> cdbs(const Sim::CommandFilter& filter = anyWrite())
    {
        std::vector<std::string> texts;
        for (const Sim::CommandRecord& command : commands(filter))
            texts.push_back(bytesToHex(command.cdb, " "));
        return texts;
    }

    Sim::Device& simDevice(unsigned number) { return *simController().findDevice(number); }
    Sim::FirmwareDownload& downloadOf(unsigned number) { return simDevice(number).state<Sim::FirmwareDownload>(); }

    void discoverSEPs()
    {
        using namespace Interface::Vocabulary;
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
            EnableOperationForDeviceType(type, OPERATION_DISCOVER_SEPS);
        reenumerate();
    }
};

inline auto IsInvalid(const char* argumentName)
{
    using namespace Interface::Vocabulary;
    return testing::AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID), Has(ATTR_NAME_ARGUMENT_NAME, argumentName));
}

inline auto IsMissing(const char* argumentName)
{
    using namespace Interface::Vocabulary;
    return testing::AllOf(HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING), Has(ATTR_NAME_ARGUMENT_NAME, argumentName));
}

} // namespace Testing
