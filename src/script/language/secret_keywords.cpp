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

/// Whether a text whose first three letters, upper-cased, are these may begin with `word` mistyped once: with the typo
/// after them, in the second place or in the first. Most places of a text go at this.
bool mayBeginNearly(char t0, char t1, char t2, std::string_view word)
{
    const char w0 = word[0], w1 = word[1], w2 = word[2];
    return (t0 == w0 && (t1 == w1 || t1 == w2 || t2 == w1 || t2 == w2)) || (t1 == w1 && t2 == w2) ||
           (t0 == w1 && (t1 == w2 || t1 == w0)) || (t1 == w0 && t2 == w1);
}

/// Whether `text` begins, in any letter case, with `word` (upper case) or with `word` mistyped once: a letter left out,
/// one added, one changed, or two neighbours swapped.
bool beginsWithNearly(std::string_view text, std::string_view word)
{
    // Whether `count` letters of `text` from `at` are those of `word` from `from`; `at` is never past the end.
    const auto agree = [&](std::size_t at, std::size_t from, std::size_t count) {
        return text.size() - at >= count &&
               std::ranges::equal(text.substr(at, count), word.substr(from, count), {}, upperCase);
    };
    const auto letter = [&](std::size_t at) { return at < text.size() ? upperCase(text[at]) : '\0'; };
    if (!mayBeginNearly(letter(0), letter(1), letter(2), word))
        return false;
    const auto typo = static_cast<std::size_t>(std::ranges::mismatch(text, word, {}, upperCase).in2 - word.begin());
    if (typo == word.size())
        return true;
    const std::size_t rest = word.size() - typo - 1;
    const bool leftOut = agree(typo, typo + 1, rest);
    if (typo == text.size())
        return leftOut;
    const bool swapped = rest > 0 && typo + 1 < text.size() && upperCase(text[typo]) == word[typo + 1] &&
                         upperCase(text[typo + 1]) == word[typo] && agree(typo + 2, typo + 2, rest - 1);
    return leftOut || swapped || agree(typo + 1, typo + 1, rest) || agree(typo + 1, typo, rest + 1);
}

/// Whether `text`, all of it, is `word` (upper case) mistyped once: a letter left out, one added, one changed, or two
/// neighbours swapped.
bool isOneTypoFrom(std::string_view text, std::string_view word)
{
    const auto typo = static_cast<std::size_t>(std::ranges::mismatch(text, word, {}, upperCase).in1 - text.begin());
    // Whether `text` from `inText` on is `word` from `inWord` on.
    const auto restAgrees = [&](std::size_t inText, std::size_t inWord) {
        return inText <= text.size() && inWord <= word.size() && text.size() - inText == word.size() - inWord &&
               std::ranges::equal(text.substr(inText), word.substr(inWord), {}, upperCase);
    };
    if (typo == text.size() && typo == word.size())
        return false;
    const bool swapped = typo + 1 < text.size() && typo + 1 < word.size() && upperCase(text[typo]) == word[typo + 1] &&
                         upperCase(text[typo + 1]) == word[typo] && restAgrees(typo + 2, typo + 2);
    return restAgrees(typo + 1, typo + 1) || restAgrees(typo, typo + 1) || restAgrees(typo + 1, typo) || swapped;
}

/// The secret keywords, and what a scan needs to find them in one pass over a text: for each letter that one begins
/// with, what all that begin with it have in common (ENCRYPTION), and the longer keywords that begin with a secret one
/// and hold no secret (CONTROLLERPASSWORDMODE). Their first words tell which unknown keys may be mistyped ones. Most
/// places of a text are passed over at their first or second letter.
struct SecretKeywords {
    std::vector<std::string_view> names;
    std::vector<std::string_view> longerPlainOnes;
    std::vector<std::string_view> firstWords;
    std::vector<std::string_view> nearlyFirstWords; ///< Keywords that begin with a first word mistyped, if any.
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
        for (const Keyword& keyword : keywordTable()) {
            const auto isNearly = [&](std::string_view firstWord) {
                return !keyword.name.starts_with(firstWord) && beginsWithNearly(keyword.name, firstWord);
            };
            if (std::ranges::any_of(firstWords, isNearly))
                nearlyFirstWords.push_back(keyword.name);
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

/// A word that begins like a secret keyword and is no keyword, or the first word of one that a blank or a sign broke
/// off from the rest: what may be shown of it (`shown`, the letters that agree with a secret keyword) and where it
/// ends, with the rest of a broken one (`wordEnd`).
struct Mistyped {
    Span shown;
    std::size_t wordEnd = 0;
};

bool isAFirstWord(std::string_view word)
{
    return std::ranges::any_of(secretKeywords().firstWords, [&](std::string_view firstWord) {
        return word.size() == firstWord.size() && namesAt(word, 0, firstWord);
    });
}

/// The first word of a secret keyword that `word`, all of it, is mistyped once (ENCRYPTION of ENCRYPTOIN): a plain
/// typo, with no room for more than one letter of anything else.
std::optional<std::string_view> firstWordMistypedAs(std::string_view word)
{
    const std::vector<std::string_view>& firstWords = secretKeywords().firstWords;
    const auto meant =
        std::ranges::find_if(firstWords, [&](std::string_view first) { return isOneTypoFrom(word, first); });
    return meant == firstWords.end() ? std::nullopt : std::optional(*meant);
}

/// Where a key ends whose first word `word`, ending at `at`, a blank or a sign broke off from a rest that continues a
/// secret keyword, as in `Encryption Password=` or `Encryption-Password:` in a value; none where the word ends the key
/// of a statement or the text, or another word follows (`Controller room`).
std::optional<std::size_t> endOfAKeyBrokenAt(std::string_view text, std::string_view word, std::size_t at)
{
    const auto isABreak = [](char c) { return !isKeywordCharacter(c) && c != '=' && c != ':'; };
    std::size_t start = at;
    while (start < text.size() && isABreak(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && isKeywordCharacter(text[end]))
        ++end;
    const auto continuesIt = [&](std::string_view name) {
        return name.size() > word.size() && namesAt(word, 0, name.substr(0, word.size())) &&
               upperCase(text[start]) == name[word.size()];
    };
    if (end == start || std::ranges::none_of(secretKeywords().names, continuesIt))
        return std::nullopt;
    return end;
}

bool beginsWithAFirstWord(std::string_view text)
{
    return std::ranges::any_of(secretKeywords().firstWords,
                               [&](std::string_view firstWord) { return namesAt(text, 0, firstWord); });
}

/// Whether `text` begins like the first word of a secret keyword, mistyped at most once.
bool beginsLikeAFirstWord(std::string_view text)
{
    return std::ranges::any_of(secretKeywords().firstWords,
                               [&](std::string_view firstWord) { return beginsWithNearly(text, firstWord); });
}

/// Whether a first word written right begins one place before `start`, or one or two after it: a mistyped one found
/// there is that word with a letter left out or one before it added (ONTROLLER, TCONTROLLER, EENCRYPTION).
bool overlapsAFirstWord(std::string_view text, std::size_t start)
{
    return std::ranges::any_of(secretKeywords().firstWords, [&](std::string_view firstWord) {
        const auto namesItAt = [&](std::size_t at) { return at <= text.size() && namesAt(text, at, firstWord); };
        return (start > 0 && namesItAt(start - 1)) || namesItAt(start + 1) || namesItAt(start + 2);
    });
}

/// The words of `text` that begin like a secret keyword and are no keyword, or are a first word broken off, from the
/// first. A word is taken from any place, as a secret keyword is: a key glued to what comes before it is still a key,
/// and a script whose lines end in a lone carriage return glues every key to the line before. A mistyped first word is
/// taken only where it does not overlap one written right, or one would be found around every keyword that begins
/// with one.
template <typename Visit>
void forEachMistypedSecretKeyword(std::string_view text, Visit visit)
{
    const SecretKeywords& keywords = secretKeywords();
    const auto letter = [&](std::size_t at) { return at < text.size() ? upperCase(text[at]) : '\0'; };
    for (std::size_t start = 0; start < text.size(); ++start) {
        const char t0 = letter(start), t1 = letter(start + 1), t2 = letter(start + 2);
        const auto mayBeginHere = [&](std::string_view firstWord) { return mayBeginNearly(t0, t1, t2, firstWord); };
        if (!isKeywordCharacter(text[start]) || std::ranges::none_of(keywords.firstWords, mayBeginHere))
            continue;
        const std::string_view rest = text.substr(start);
        const bool isWrittenRight = beginsWithAFirstWord(rest);
        if (!beginsLikeAFirstWord(rest) || (!isWrittenRight && overlapsAFirstWord(text, start)))
            continue;
        const std::string_view word =
            rest.substr(0, static_cast<std::size_t>(std::ranges::find_if_not(rest, isKeywordCharacter) - rest.begin()));
        std::size_t wordEnd = start + word.size();
        if (!isWrittenRight) {
            // Only these keywords begin with a first word mistyped, so the whole table need not be searched.
            const auto isIt = [&](std::string_view name) {
                return name.size() == word.size() && namesAt(word, 0, name);
            };
            if (std::ranges::any_of(keywords.nearlyFirstWords, isIt))
                continue;
            // A first word mistyped and nothing more is a plain typo (CONTROLER= SLOT 1), unless a blank or a sign
            // broke it off from the rest of a secret keyword (ENCRPYTION PASSWORD=).
            const std::optional<std::string_view> meant = firstWordMistypedAs(word);
            if (meant && !endOfAKeyBrokenAt(text, *meant, wordEnd))
                continue;
        } else if (Command::findKeyword(std::string(word))) {
            const std::optional<std::size_t> brokenKeyEnd =
                isAFirstWord(word) ? endOfAKeyBrokenAt(text, word, wordEnd) : std::nullopt;
            if (!brokenKeyEnd)
                continue;
            wordEnd = *brokenKeyEnd;
        }
        const Mistyped found{{start, start + agreementWithASecretKeyword(word).size()}, wordEnd};
        if (!visit(found))
            return;
        start = found.wordEnd;
    }
}

/// Where the name ends of the first variable that `text` defines, as a second statement on its line would: after `$PW`
/// of `5 $PW= QV3`. A secret keyword may take its value later.
std::optional<std::size_t> endOfAVariableDefinition(std::string_view text)
{
    for (std::size_t mark = text.find('$'); mark != std::string_view::npos; mark = text.find('$', mark + 1)) {
        const std::string_view name = text.substr(mark + 1);
        const std::size_t end =
            mark + 1 + static_cast<std::size_t>(std::ranges::find_if_not(name, isKeywordCharacter) - name.begin());
        if (opensAValue(text.substr(end)))
            return end;
    }
    return std::nullopt;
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
    return text.substr(0, std::min(end, endOfAVariableDefinition(text).value_or(end)));
}

bool beginsLikeASecretKeyword(std::string_view key)
{
    const auto wordEnd = std::ranges::find_if_not(key, isKeywordCharacter);
    const std::string_view word = key.substr(0, static_cast<std::size_t>(wordEnd - key.begin()));
    const bool isAPlainTypo = std::all_of(wordEnd, key.end(), isBlank) && firstWordMistypedAs(word).has_value();
    return beginsLikeAFirstWord(key) && !isAPlainTypo;
}

bool isAFirstWordAlone(std::string_view key)
{
    const auto first = std::ranges::find_if_not(key, isBlank);
    const auto last = std::find_if_not(key.rbegin(), std::reverse_iterator(first), isBlank).base();
    const std::string_view word(first, last);
    return isAFirstWord(word) || firstWordMistypedAs(word).has_value();
}
