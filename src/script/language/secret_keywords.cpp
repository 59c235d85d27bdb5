#include "script/language/secret_keywords.h"

#include "script/language/keyword_table.h"
#include "script/language/script.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

/// Keyword names are upper-case ASCII; a script may write them in any letter case.
char upperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool namesAt(std::string_view text, std::size_t start, std::string_view name)
{
    if (text.size() - start < name.size())
        return false;
    return std::ranges::equal(text.substr(start, name.size()), name, {}, upperCase);
}

std::string_view commonOpening(std::string_view one, std::string_view other)
{
    const auto end = std::ranges::mismatch(one, other).in1;
    return one.substr(0, static_cast<std::size_t>(end - one.begin()));
}

/// The secret keywords, and what a scan needs to find them in one pass over a text: for each letter that one begins
/// with, what all that begin with it have in common (ENCRYPTION), and the longer keywords that begin with a secret one
/// and hold no secret (CONTROLLERPASSWORDMODE). Their first words tell which unknown keys may be mistyped ones. Most
/// places of a text are passed over at their first or second letter.
struct SecretKeywords {
    std::vector<std::string_view> names;
    std::vector<std::string_view> longerPlainOnes;
    std::vector<std::string_view> firstWords;
    std::array<std::optional<std::string_view>, 256> openings{};

    SecretKeywords()
    {
        for (const Keyword& keyword : keywordTable()) {
            if (keyword.value.isSecret)
                names.push_back(keyword.name);
        }
        for (const Keyword& keyword : keywordTable()) {
            const auto isItsOpening = [&](std::string_view secret) {
                return keyword.name.size() > secret.size() && keyword.name.starts_with(secret);
            };
            if (!keyword.value.isSecret && std::ranges::any_of(names, isItsOpening))
                longerPlainOnes.push_back(keyword.name);
        }
        for (const std::string_view name : names) {
            std::string_view firstWord = name;
            for (const Keyword& keyword : keywordTable()) {
                if (keyword.name.size() < firstWord.size() && name.starts_with(keyword.name))
                    firstWord = keyword.name;
            }
            if (std::ranges::find(firstWords, firstWord) == firstWords.end())
                firstWords.push_back(firstWord);
        }
        for (const std::string_view name : names) {
            std::optional<std::string_view>& opening = openings[static_cast<unsigned char>(name.front())];
            opening = opening ? commonOpening(*opening, name) : name;
            openings[static_cast<unsigned char>(name.front() - 'A' + 'a')] = opening;
        }
    }

    /// The longest secret keyword that `text` names at `start`, unless a longer keyword that holds no secret begins
    /// there.
    std::optional<Span> at(std::string_view text, std::size_t start) const
    {
        const std::optional<std::string_view>& opening = openings[static_cast<unsigned char>(text[start])];
        if (!opening || !namesAt(text, start, *opening))
            return std::nullopt;
        std::size_t longest = 0;
        for (const std::string_view name : names) {
            if (name.size() > longest && namesAt(text, start, name))
                longest = name.size();
        }
        if (longest == 0)
            return std::nullopt;
        for (const std::string_view name : longerPlainOnes) {
            if (name.size() > longest && namesAt(text, start, name))
                return std::nullopt;
        }
        return Span{start, start + longest};
    }
};

const SecretKeywords& secretKeywords()
{
    static const SecretKeywords keywords;
    return keywords;
}

/// The secret keywords that `text` names, in any letter case, from the first. Each place of the text is compared
/// with the few keywords that begin with its letter, so reading a script stays linear in its length.
template <typename Visit>
void forEachSecretKeyword(std::string_view text, Visit visit)
{
    const SecretKeywords& keywords = secretKeywords();
    for (std::size_t start = 0; start < text.size(); ++start) {
        const std::optional<Span> found = keywords.at(text, start);
        if (found && !visit(*found))
            return;
    }
}

std::optional<Span> firstSecretKeyword(std::string_view text)
{
    std::optional<Span> first;
    forEachSecretKeyword(text, [&](Span found) {
        first = found;
        return false;
    });
    return first;
}

/// The characters of a keyword, in any letter case.
bool isKeywordCharacter(char c)
{
    const char upper = upperCase(c);
    return (upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// Whether what follows a keyword makes a statement of it: an equals sign, or the colon that a mistyped one may be.
bool opensAValue(std::string_view rest)
{
    const auto sign = std::ranges::find_if_not(rest, isBlank);
    return sign != rest.end() && (*sign == '=' || *sign == ':');
}

/// The longest opening of `key` that agrees, letter by letter in any case, with a secret keyword: all that may be shown
/// of a key that begins like one and is no keyword (ENCRYPTIONPASSW of ENCRYPTIONPASSWRD_QV3).
std::string_view agreementWithASecretKeyword(std::string_view key)
{
    std::size_t longest = 0;
    for (const std::string_view name : secretKeywords().names) {
        const auto agreed = std::ranges::mismatch(key, name, {}, upperCase).in1;
        longest = std::max(longest, static_cast<std::size_t>(agreed - key.begin()));
    }
    return key.substr(0, longest);
}

/// A word that begins like a secret keyword and is no keyword: what may be shown of it (`shown`, the letters that
/// agree with a secret keyword) and where it ends (`wordEnd`).
struct Mistyped {
    Span shown;
    std::size_t wordEnd = 0;
};

/// The words of `text` that begin like a secret keyword and are no keyword, from the first. A word is taken from any
/// place, as a secret keyword is: a key glued to what comes before it is still a key.
template <typename Visit>
void forEachMistypedSecretKeyword(std::string_view text, Visit visit)
{
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!beginsLikeASecretKeyword(text.substr(start)))
            continue;
        const std::string_view rest = text.substr(start);
        const std::string_view word =
            rest.substr(0, static_cast<std::size_t>(std::ranges::find_if_not(rest, isKeywordCharacter) - rest.begin()));
        if (Command::findKeyword(std::string(word)))
            continue;
        const Mistyped found{{start, start + agreementWithASecretKeyword(word).size()}, start + word.size()};
        if (!visit(found))
            return;
        start = found.wordEnd;
    }
}

std::optional<Mistyped> firstMistypedSecretKeyword(std::string_view text)
{
    std::optional<Mistyped> first;
    forEachMistypedSecretKeyword(text, [&](const Mistyped& found) {
        first = found;
        return false;
    });
    return first;
}

} // namespace

bool namesSecretKeyword(std::string_view text)
{
    return firstSecretKeyword(text).has_value();
}

bool holdsSecretKeyword(std::string_view text)
{
    return namesSecretKeyword(text) || firstMistypedSecretKeyword(text).has_value();
}

bool holdsSecretStatement(std::string_view text)
{
    bool holds = false;
    forEachSecretKeyword(text, [&](Span found) {
        holds = opensAValue(text.substr(found.end));
        return !holds;
    });
    forEachMistypedSecretKeyword(text, [&](const Mistyped& found) {
        holds = holds || opensAValue(text.substr(found.wordEnd));
        return !holds;
    });
    return holds;
}

std::string_view upToSecretKeyword(std::string_view text)
{
    const std::optional<Span> first = firstSecretKeyword(text);
    const std::optional<Mistyped> mistyped = firstMistypedSecretKeyword(text);
    std::size_t end = first ? first->end : text.size();
    if (mistyped)
        end = std::min(end, mistyped->shown.end);
    return text.substr(0, end);
}

bool beginsLikeASecretKeyword(std::string_view key)
{
    return std::ranges::any_of(secretKeywords().firstWords,
                               [&](std::string_view firstWord) { return namesAt(key, 0, firstWord); });
}
