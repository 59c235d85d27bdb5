#include "script/support/capabilities/cache_ratio.h"

#include "common/format.h"
#include "core/capability.h"
#include "interface/vocabulary.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "script/support/steps/step.h"

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kOperation = OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR;
constexpr int kUsualIncrement = 10;

/// What is wrong with a share, in terms of the share that the script gave; empty when nothing is.
std::string objectionsTo(long long share, bool isRead, const Core::Capability& readShares)
{
    const auto limit = [&](const char* name) {
        return static_cast<std::uint16_t>(parseInteger(readShares.GetValueFor(name)));
    };
    const int published = limit(ATTR_NAME_CACHE_RATIO_INCREMENT);
    const int increment = published != 0 ? published : kUsualIncrement;
    const long long minimum = isRead ? limit(ATTR_NAME_MINIMUM_VALUE) : kWholeCache - limit(ATTR_NAME_MAXIMUM_VALUE);
    const long long maximum = isRead ? limit(ATTR_NAME_MAXIMUM_VALUE) : kWholeCache - limit(ATTR_NAME_MINIMUM_VALUE);

    std::string objections;
    if (share % increment != 0)
        objections += Common::format("Must be a multiple of %d. ", increment);
    if (share > maximum)
        objections += Common::format("Cannot exceed %lld. ", maximum);
    if (share < minimum)
        objections += Common::format("Cannot be less than %lld. ", minimum);
    return objections;
}

void checkShare(CError& errors, const Core::Capability& readShares, const std::string& value, bool isRead)
{
    const std::string objections = objectionsTo(parseInteger(value), isRead, readShares);
    if (objections.empty())
        return;
    errors.addError(CError::InvalidOption, Common::format(". Value \"%s\" is not a valid %s Cache setting. ",
                                                          value.c_str(), isRead ? "Read" : "Write") +
                                               objections);
}

/// Whether the controller offers the accelerator. If not, the error shows the statement with an equals sign and the
/// reason when the controller says why it refuses, and with a colon when it does not.
bool checkAvailable(CError& errors, const Core::DevicePtr& controller, const std::string& value, bool isRead,
                    const CacheJudgement* judged)
{
    const std::string_view keyword = isRead ? "READCACHE" : "WRITECACHE";
    const std::string listed = ". Command \"" + std::string(keyword) + "=" + value + "\" is not available.";
    const std::string unlisted = ". Command \"" + std::string(keyword) + ":" + value + "\" is not available.";
    const Step step = {kOperation, {CError::InvalidCommand, {.prefix = listed, .fallback = unlisted}}};
    if (!judged)
        return step.checkAvailable(controller, errors);
    const std::string reason = judged->verdict.GetUnavailableReason();
    if (!judged->verdict)
        step.reportUnavailable(reasonOrNone(reason), errors);
    return judged->verdict.IsAvailable();
}

} // namespace

std::string getCacheRatioValue(CError& errors, const Core::DevicePtr& controller, const std::string& value, bool isRead,
                               const CacheJudgement* judged)
{
    if (checkAvailable(errors, controller, value, isRead, judged)) {
        const Core::CapabilityPtr offer = judged ? judged->offer : getCapabilities(controller, kOperation);
        if (const Core::CapabilityPtr readShares = findArgumentClass(offer, ATTR_NAME_CACHE_RATIO_READ_PERCENT))
            checkShare(errors, *readShares, value, isRead);
    }

    const long long share = parseInteger(value);
    return std::to_string(isRead ? share : kWholeCache - share);
}
