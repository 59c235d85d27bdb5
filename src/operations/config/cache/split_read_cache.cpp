#include "operations/config/cache/split_read_cache.h"

#include "os/rom/efi_variables.h"
#include "os/rom/health_library.h"
#include "os/rom/rom_variables.h"
#include "schema/capability_mask.h"

namespace Operations {

using namespace Interface::Vocabulary;
using namespace Core::SysMod;

namespace {

constexpr std::uint8_t kNoReadCache = 0;
constexpr std::uint8_t kUsualSize = 1;
constexpr Core::Choice kReadCacheSizes[] = {
    {kNoReadCache, ATTR_VALUE_ZLHRAC_DISABLED},
    {kUsualSize, ATTR_VALUE_ZLHRAC_64MB},
    {2, ATTR_VALUE_ZLHRAC_128MB},
};

bool hasRomVariables()
{
    return isRomVariableLibraryAvailable() || isEfiSystem();
}

std::optional<std::uint8_t> storedSize()
{
    const auto bytes = readRomVariable(kControllerVariable, 1);
    return bytes ? std::optional(Common::ByteView(*bytes)[0]) : std::nullopt;
}

} // namespace

Core::FilterReturn WriteSetSplitReadCache::availability(Schema::ArrayController& controller) const
{
    if (!controller.IsAttributeTrue(ATTR_NAME_HAS_SPLITCACHE))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    if (!Schema::capabilityMask().m_EnableOfflineSupport)
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE);
    if (!hasRomVariables())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    return Core::available().require(storedSize().has_value(), ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND);
}

void WriteSetSplitReadCache::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    const std::uint8_t current = storedSize().value_or(kNoReadCache);
    Core::Capability& sizes = root.addClass(ATTR_NAME_ZLHRAC);
    for (const auto& [code, value] : kReadCacheSizes)
        sizes.addInstance(value, {.isDefault = code == kUsualSize, .isCurrent = code == current});
}

Core::OperationReturn WriteSetSplitReadCache::visit(Schema::ArrayController&)
{
    if (!hasRomVariables())
        return Core::failure();
    if (!hasArgument(ATTR_NAME_ZLHRAC))
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    const auto code = Core::codeFor(kReadCacheSizes, getArgumentValue(ATTR_NAME_ZLHRAC));
    if (!code)
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);

    const auto size = static_cast<std::uint8_t>(*code);
    return writeRomVariable(kControllerVariable, Common::bytesOf(size)) ? Core::success() : Core::failure();
}

} // namespace Operations
