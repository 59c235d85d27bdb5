#include "operations/info/erase/erase_word.h"

#include "core/choice.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

using State = EraseWord::State;

struct StateTexts {
    State state;
    const char* status;
    const char* eraseStatus;
    bool namesPattern;
};

constexpr StateTexts kStates[] = {
    {State::Queued, ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, true},
    {State::Erasing, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING, true},
    {State::Completed, ATTR_VALUE_STATUS_ERASE_COMPLETED, ATTR_VALUE_ERASE_STATUS_COMPLETED, false},
    {State::Failed, ATTR_VALUE_STATUS_ERASE_FAILED, ATTR_VALUE_ERASE_STATUS_FAILED, false},
    {State::Aborted, ATTR_VALUE_STATUS_ERASE_ABORTED, ATTR_VALUE_ERASE_STATUS_ABORTED, false},
};

template <typename Field>
constexpr std::uint32_t code(Field field)
{
    return static_cast<std::uint32_t>(field);
}

constexpr Core::Choice kPatterns[] = {
    {code(EraseWord::Pattern::Pattern1), ATTR_VALUE_ERASE_PATTERN_1},
    {code(EraseWord::Pattern::Pattern2), ATTR_VALUE_ERASE_PATTERN_2},
    {code(EraseWord::Pattern::Pattern3), ATTR_VALUE_ERASE_PATTERN_3},
    {code(EraseWord::Pattern::Pattern4), ATTR_VALUE_ERASE_PATTERN_4},
    {code(EraseWord::Pattern::Unmap), ATTR_VALUE_ERASE_PATTERN_UNMAP},
    {code(EraseWord::Pattern::Unnamed), ATTR_VALUE_ERASE_PATTERN_2},
};

constexpr Core::Choice kSanitizeMethods[] = {
    {code(EraseWord::Method::CryptoScramble), ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE},
    {code(EraseWord::Method::BlockErase), ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE},
    {code(EraseWord::Method::Overwrite), ATTR_VALUE_ERASE_PATTERN_OVERWRITE},
    {code(EraseWord::Method::Unnamed), ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN},
};

const char* patternValueOf(EraseWord word)
{
    return word.isSanitize() ? Core::valueFor(kSanitizeMethods, code(word.method()))
                             : Core::valueFor(kPatterns, code(word.pattern()));
}

} // namespace

EraseProgress eraseProgressOf(EraseWord reported)
{
    const std::uint16_t percent = reported.percentComplete();
    for (const StateTexts& texts : kStates) {
        if (texts.state == reported.state())
            return {texts.status, texts.eraseStatus, texts.namesPattern ? patternValueOf(reported) : "", percent};
    }
    return {ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING, "", percent};
}
