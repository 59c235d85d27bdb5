#include "script/language/secret_keywords.h"

#include "common/text.h"
#include "script/language/keyword_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// Keyword names are upper-case ASCII; a script may write them in any letter case.
char upperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The characters of a keyword, in any letter case.
bool isKeywordCharacter(char c)
{
    const char upper = upperCase(c);
    return (upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// How many characters of `text` from `at` on agree with `word` from its start, in any letter case, where the first
/// `agreed` are known to. The scan asks at many places of a text, so this is a plain loop.
inline std::size_t agreementAt(std::string_view text, std::size_t at, std::string_view word, std::size_t agreed = 0)
{
    const std::size_t most = std::min(text.size() - at, word.size());
    while (agreed < most && upperCase(text[at + agreed]) == word[agreed])
        ++agreed;
    return agreed;
}

/// Whether `text` from `at` on begins with `word`, in any letter case.
inline bool namesAt(std::string_view text, std::size_t at, std::string_view word)
{
    return at <= text.size() && text.size() - at >= word.size() && agreementAt(text, at, word) == word.size();
}

/// Which typos of a keyword a search takes.
enum class Forms {
    Exact,    ///< The keyword written right.
    Mistyped, ///< Also one typo inside it, or its first or last character left out.
    Glued,    ///< Also a character added before it or after it, or its first character changed.
};

/// Calls `take(length, isExact)` for each length that the text from `at` on may have as `word` (upper case) mistyped at
/// most once, in any letter case. Comparing at the first character where the two differ is enough: the typo is there,
/// or is a letter of a run, which reads the same wherever in the run it is. The first `agreed` characters are known to
/// agree, and where they are fewer than those of `opening`, an opening of `word`, the next one is known not to.
template <typename Take>
void forEachReadingAt(std::string_view text, std::size_t at, std::string_view word, Forms forms, Take take,
                      std::size_t agreed = 0, std::size_t opening = 0)
{
    const std::string_view rest = text.substr(at);
    const std::size_t size = word.size();
    const std::size_t typo = agreed < opening ? agreed : agreementAt(rest, 0, word, agreed);
    if (typo == size) {
        take(size, true);
        if (forms == Forms::Glued && size < rest.size())
            take(size + Common::characterLength(rest, size), false);
        return;
    }
    if (forms == Forms::Exact)
        return;

    // Whether the text from `inText` on begins with the word from `inWord` on.
    const auto restIs = [&](std::size_t inText, std::size_t inWord) {
        return namesAt(rest, inText, word.substr(inWord));
    };
    if (restIs(typo, typo + 1))
        take(size - 1, false); // Left out.
    if (typo == rest.size())
        return;
    const std::size_t character = Common::characterLength(rest, typo);
    // A character added before the word or its first one changed only glues it to what came before: the word, or all
    // of it but its first character, is found one place on.
    if (typo > 0 || forms == Forms::Glued) {
        if (restIs(typo + character, typo))
            take(size + character, false); // Added.
        if (restIs(typo + character, typo + 1))
            take(size - 1 + character, false); // Changed.
    }
    const bool swapped = typo + 1 < size && typo + 1 < rest.size() && upperCase(rest[typo]) == word[typo + 1] &&
                         upperCase(rest[typo + 1]) == word[typo] && restIs(typo + 2, typo + 2);
    if (swapped)
        take(size, false);
}

/// Whether `text`, all of it, is `word` (upper case) mistyped at most once.
bool isAtMostOneTypoFrom(std::string_view text, std::string_view word)
{
    const std::size_t longest = word.size() + 4; // One character added, of at most four bytes.
    if (text.size() + 1 < word.size() || text.size() > longest)
        return false;
    bool is = false;
    forEachReadingAt(text, 0, word, Forms::Glued, [&](std::size_t length, bool) { is = is || length == text.size(); });
    return is;
}

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

/// The secret keywords, and what a search needs to pass over most places of a text at their first letters.
struct SecretKeywords {
    /// Secret keywords that begin with one first word, the shortest keyword that begins each (ENCRYPTION, CONTROLLER).
    /// A secret keyword mistyped at most once begins with its first word mistyped at most once.
    struct Group {
        std::string_view firstWord;
        std::vector<std::string_view> names;
    };

    std::vector<std::string_view> names;
    std::vector<Group> groups;
    /// No secret keyword mistyped at most once takes more bytes, even with a character of four bytes added.
    std::size_t longest = 0;
    /// Longer keywords that hold no secret and hold a secret keyword mistyped at most once (CONTROLLERPASSWORDMODE).
    std::vector<std::string_view> plainOnesAround;
    /// What tells, for the bytes t0 t1 t2 at a place, which groups (a bit each; the keyword table has two) may begin
    /// there mistyped at most once: those that `beginsByPair` gives t0 t1, and those whose first letter t0 is and
    /// whose second or third t2 is, after a character added or changed second. A byte past ASCII may be such a
    /// character. Most places of a text are passed over at this one look, without a branch on what they hold.
    std::vector<std::uint8_t> beginsByPair = std::vector<std::uint8_t>(std::size_t{1} << 16);
    std::array<std::uint8_t, 256> beginsAsFirst{};
    std::array<std::uint8_t, 256> followsAsThird{};

    SecretKeywords()
    {
        for (const Keyword& keyword : keywordTable()) {
            if (keyword.value.isSecret)
                names.push_back(keyword.name);
        }
        for (const std::string_view name : names) {
            longest = std::max(longest, name.size() + 4);
            std::string_view firstWord = name;
            for (const Keyword& keyword : keywordTable()) {
                if (keyword.name.size() < firstWord.size() && name.starts_with(keyword.name))
                    firstWord = keyword.name;
            }
            auto group = std::ranges::find(groups, firstWord, &Group::firstWord);
            if (group == groups.end())
                group = groups.insert(group, {firstWord, {}});
            group->names.push_back(name);
        }
        for (std::size_t index = 0; index < groups.size(); ++index) {
            const std::string_view word = groups[index].firstWord;
            const auto bit = static_cast<std::uint8_t>(1U << index);
            for (std::size_t pair = 0; pair < beginsByPair.size(); ++pair) {
                const char t0 = upperCase(static_cast<char>(pair >> 8)), t1 = upperCase(static_cast<char>(pair & 0xFF));
                // The typo past the second letter, the second left out or swapped, or the first left out or swapped.
                const bool begins = (t0 == word[0] && (t1 == word[1] || t1 == word[2] || isWide(t1))) ||
                                    (t0 == word[1] && (t1 == word[2] || t1 == word[0]));
                if (begins)
                    beginsByPair[pair] |= bit;
            }
            for (std::size_t byte = 0; byte < 256; ++byte) {
                const char t = upperCase(static_cast<char>(byte));
                if (t == word[0])
                    beginsAsFirst[byte] |= bit;
                if (t == word[1] || t == word[2] || isWide(t))
                    followsAsThird[byte] |= bit;
            }
        }
        for (const Keyword& keyword : keywordTable()) {
            if (!keyword.value.isSecret && holdsOne(keyword.name))
                plainOnesAround.push_back(keyword.name);
        }
        // The places that may begin a keyword across a cut are kept a bit each.
        if (longest > TextAcrossCuts::kMostPlaces)
            throw std::logic_error("a secret keyword too long for the join across cuts");
    }

    static bool isWide(char c) { return static_cast<unsigned char>(c) >= 0x80; }

    /// Whether a longer keyword that holds no secret, written right, takes in the whole of `found`. A mistyped one
    /// counts only inside such a keyword that is a word of its own, which no letter, digit or underscore continues:
    /// glued to more, the keyword is no longer what was written (CONTROLLERPASSWORDMODEQV3 may be CONTROLLERPASSWORD
    /// and a secret).
    bool liesInAPlainOne(std::string_view text, Span found, bool isExact) const
    {
        return std::ranges::any_of(plainOnesAround, [&](std::string_view plain) {
            const std::size_t from = found.end > plain.size() ? found.end - plain.size() : 0;
            for (std::size_t start = from; start <= found.start; ++start) {
                const std::size_t end = start + plain.size();
                if (namesAt(text, start, plain) && (isExact || end == text.size() || !isKeywordCharacter(text[end])))
                    return true;
            }
            return false;
        });
    }

    /// The groups whose keywords may begin at `at`, a bit each.
    std::uint8_t groupsAt(std::string_view text, std::size_t at, Forms forms) const
    {
        const auto byte = [&](std::size_t index) {
            return index < text.size() ? static_cast<unsigned char>(text[index]) : std::size_t{0};
        };
        // A keyword written right begins with its first letter.
        return forms == Forms::Exact ? beginsAsFirst[byte(at)]
                                     : beginsByPair[byte(at) << 8 | byte(at + 1)] |
                                           (beginsAsFirst[byte(at)] & followsAsThird[byte(at + 2)]);
    }

    /// Calls `take(span, isExact)` for each secret keyword mistyped at most once that begins at `at`.
    template <typename Take>
    void forEachAt(std::string_view text, std::size_t at, Forms forms, Take take) const
    {
        const std::uint8_t begun = groupsAt(text, at, forms);
        if (begun == 0)
            return;
        for (std::size_t index = 0; index < groups.size(); ++index) {
            const Group& group = groups[index];
            if ((begun & (1U << index)) == 0)
                continue;
            // Each keyword of the group begins with its first word: what agrees with that is compared once.
            const std::string_view firstWord = group.firstWord;
            const std::size_t agreed = agreementAt(text, at, firstWord);
            bool begins = false;
            forEachReadingAt(
                text, at, firstWord, forms, [&](std::size_t, bool) { begins = true; }, agreed, firstWord.size());
            if (!begins)
                continue;
            for (const std::string_view name : group.names) {
                const auto takeUnlessPlain = [&](std::size_t length, bool isExact) {
                    const Span found{at, at + length};
                    if (!liesInAPlainOne(text, found, forms == Forms::Exact))
                        take(found, isExact);
                };
                forEachReadingAt(text, at, name, forms, takeUnlessPlain, agreed, firstWord.size());
            }
        }
    }

    /// The first place of `text` at which a secret keyword mistyped at most once begins, up to where it is shown: a
    /// keyword written right to its end (the longest, where one begins with another), else the shortest mistyped one.
    std::optional<Span> first(std::string_view text, Forms forms) const
    {
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::optional<Span> exact;
            std::optional<Span> mistyped;
            forEachAt(text, at, forms, [&](Span found, bool isExact) {
                std::optional<Span>& best = isExact ? exact : mistyped;
                if (!best || (isExact ? found.end > best->end : found.end < best->end))
                    best = found;
            });
            if (exact || mistyped)
                return exact ? exact : mistyped;
        }
        return std::nullopt;
    }

    /// Whether `text`, which a cut ends, may begin a secret keyword mistyped at most once that takes something of what
    /// follows the cut, or one written right that ends there: whether it is the opening of one, mistyped at most once.
    /// Where it is not, nothing that begins there will cross the cut, whatever follows it.
    bool mayRunAcross(std::string_view text) const
    {
        // Where the bytes that tell it are all there, most places are passed over at one look.
        const std::uint8_t begun = text.size() >= 3 ? groupsAt(text, 0, Forms::Mistyped) : ~std::uint8_t{0};
        for (std::size_t index = 0; index < groups.size(); ++index) {
            const Group& group = groups[index];
            if ((begun & (1U << index)) == 0)
                continue;
            // A text shorter than the first word of a group cannot tell its keywords apart.
            if (text.size() < group.firstWord.size() ? opensAcross(text, group.firstWord, std::string_view::npos)
                                                     : std::ranges::any_of(group.names, [&](std::string_view name) {
                                                           return opensAcross(text, name, name.size());
                                                       }))
                return true;
        }
        return false;
    }

private:
    /// No character takes more bytes.
    static constexpr std::size_t kWidestCharacter = 4;

    /// Whether `text` is a keyword of `length` bytes that begins with `name` (all of it, or its opening), mistyped at
    /// most once up to the end of `text`, with some of the keyword left after it, or the keyword written right, with or
    /// without the start of a character glued to it. As `forEachReadingAt`, it compares at the first character where
    /// the two differ; a character there that the end of `text` may cut is taken to run on. Where `name` is an opening,
    /// `text` is shorter than it.
    static bool opensAcross(std::string_view text, std::string_view name, std::size_t length)
    {
        const std::size_t typo = agreementAt(text, 0, name);
        if (typo == text.size())
            return true;
        if (typo == name.size())
            return text.size() - typo < kWidestCharacter;
        const bool isWideThere = isWide(text[typo]);
        if (typo + (isWideThere ? kWidestCharacter : 1) >= text.size())
            return true;
        const std::size_t character = isWideThere ? Common::characterLength(text, typo) : 1;
        // Whether the text from `inText` on is the name from `inName` on, with some of the name left.
        const auto opens = [&](std::size_t inText, std::size_t inName) {
            const std::size_t rest = text.size() - inText;
            return rest < length - inName && agreementAt(text, inText, name.substr(inName)) == rest;
        };
        const bool swapped = typo + 1 < name.size() && upperCase(text[typo]) == name[typo + 1] &&
                             upperCase(text[typo + 1]) == name[typo] && opens(typo + 2, typo + 2);
        return opens(typo, typo + 1) || opens(typo + character, typo + 1) || opens(typo + character, typo) || swapped;
    }

    /// Before `plainOnesAround` is known.
    bool holdsOne(std::string_view text) const
    {
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (const std::string_view name : names) {
                bool found = false;
                forEachReadingAt(text, at, name, Forms::Mistyped, [&](std::size_t, bool) { found = true; });
                if (found)
                    return true;
            }
        }
        return false;
    }
};

const SecretKeywords& secretKeywords()
{
    static const SecretKeywords keywords;
    return keywords;
}

/// Calls `visit(span)` for each secret keyword mistyped at most once in `text`, in every length that it may have, until
/// `visit` returns true. True if it did.
template <typename Visit>
bool anySecretKeyword(std::string_view text, Forms forms, Visit visit)
{
    const SecretKeywords& keywords = secretKeywords();
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool done = false;
        keywords.forEachAt(text, at, forms, [&](Span found, bool) { done = done || visit(found); });
        if (done)
            return true;
    }
    return false;
}

/// The reader's blanks: those that it trims from keys and values, and of which a blank line is made.
bool isBlank(char c)
{
    return IsTrimmable(static_cast<unsigned char>(c));
}

/// Whether what follows a keyword makes a statement of it: an equals sign, after any blanks.
bool opensAValue(std::string_view rest)
{
    const auto sign = std::ranges::find_if_not(rest, isBlank);
    return sign != rest.end() && *sign == '=';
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

} // namespace

bool namesSecretKeyword(std::string_view text)
{
    return secretKeywords().first(text, Forms::Exact).has_value();
}

bool holdsSecretKeyword(std::string_view text)
{
    return anySecretKeyword(text, Forms::Mistyped, [](Span) { return true; });
}

bool holdsSecretStatement(std::string_view text)
{
    // A statement needs its equals sign: the search goes back from each, over the blanks before it, to where a secret
    // keyword would end, and looks only at the few places where one so long could begin. Each blank is passed over
    // once, as the next sign stops the way back.
    const SecretKeywords& keywords = secretKeywords();
    for (std::size_t sign = text.find('='); sign != std::string_view::npos; sign = text.find('=', sign + 1)) {
        std::size_t end = sign;
        while (end > 0 && isBlank(text[end - 1]))
            --end;
        for (std::size_t at = end - std::min(end, keywords.longest); at < end; ++at) {
            bool endsThere = false;
            keywords.forEachAt(text, at, Forms::Glued, [&](Span found, bool) { endsThere |= found.end == end; });
            if (endsThere)
                return true;
        }
    }
    return false;
}

namespace {

/// Where in `after` a secret keyword mistyped at most once ends that begins in `before` and runs on across `cut`, the
/// text between them, taking at least a character of `after`; or 0 for one written right that ends `before` where no
/// character marks the cut, as `after` glues a character to it (`ControllerPassword` and then `_Qv3`). With
/// `asAStatement`, only one that an equals sign follows, after any blanks, as in `holdsSecretStatement`. This is the
/// one rule for every cut: the equals sign of a statement, a line end, the end of a tag. Only where `mayBegin` (the
/// distance from a place to the end of `before`) allows it is a keyword looked for.
template <typename MayBegin>
std::optional<std::size_t> keywordAcross(std::string_view before, std::string_view cut, std::string_view after,
                                         bool asAStatement, MayBegin mayBegin)
{
    // Only the end of `before` can begin a keyword that crosses; twice as much of each side is read, so that a
    // keyword without a secret around one (CONTROLLERPASSWORDMODE) is seen whole.
    const SecretKeywords& keywords = secretKeywords();
    const std::size_t reach = keywords.longest;
    const std::string_view end = before.substr(before.size() - std::min(before.size(), 2 * reach));
    thread_local std::string text;
    text.assign(end).append(cut).append(after.substr(0, 2 * reach));
    const std::size_t afterStart = end.size() + cut.size();
    const Forms forms = asAStatement ? Forms::Glued : Forms::Mistyped;
    for (std::size_t at = end.size() - std::min(end.size(), reach); at < end.size(); ++at) {
        if (!mayBegin(end.size() - at))
            continue;
        std::optional<std::size_t> across;
        keywords.forEachAt(text, at, forms, [&](Span found, bool isExact) {
            // A keyword written right that ends where `after` begins takes none of a cut that is marked.
            const bool crosses = found.end > afterStart || (isExact && found.end == afterStart);
            if (!across && crosses && (!asAStatement || opensAValue(std::string_view(text).substr(found.end))))
                across = found.end - afterStart;
        });
        if (across)
            return across;
    }
    return std::nullopt;
}

std::optional<std::size_t> keywordAcross(std::string_view before, std::string_view cut, std::string_view after,
                                         bool asAStatement)
{
    return keywordAcross(before, cut, after, asAStatement, [](std::size_t) { return true; });
}

} // namespace

std::optional<std::size_t> secretKeywordAcross(std::string_view key, std::string_view value, bool asAStatement)
{
    return keywordAcross(key, "=", value, asAStatement);
}

std::optional<std::size_t> secretKeywordAcrossACut(std::string_view before, std::string_view after, bool asAStatement)
{
    return keywordAcross(before, "", after, asAStatement);
}

std::string_view upToSecretKeyword(std::string_view text)
{
    const std::optional<Span> first = secretKeywords().first(text, Forms::Mistyped);
    const std::size_t end = first ? first->end : text.size();
    return text.substr(0, std::min(end, endOfAVariableDefinition(text).value_or(end)));
}

namespace {

struct Typos {
    bool ofAPlainOne = false;
    bool ofASecretOne = false;
};

/// Which keywords `key`, all of it, is a typo of.
Typos typosOf(std::string_view key)
{
    Typos typos;
    for (const Keyword& keyword : keywordTable()) {
        if (isAtMostOneTypoFrom(key, keyword.name))
            (keyword.value.isSecret ? typos.ofASecretOne : typos.ofAPlainOne) = true;
    }
    return typos;
}

} // namespace

bool isATypoOfAPlainKeywordOnly(std::string_view key)
{
    const Typos typos = typosOf(key);
    return typos.ofAPlainOne && !typos.ofASecretOne;
}

UnknownKey readUnknownKey(std::string_view key)
{
    const Typos typos = typosOf(key);
    if (typos.ofAPlainOne && !typos.ofASecretOne)
        return {.shown = key};
    const std::optional<Span> first = secretKeywords().first(key, Forms::Mistyped);
    if (!first && !typos.ofASecretOne)
        return {.shown = key};
    // A typo of a secret keyword holds one: the whole key, or the keyword that a character glued to it ends.
    return {.shown = key.substr(0, first ? first->end : 0), .mayHoldASecret = true};
}

bool isAFirstWordAlone(std::string_view key)
{
    const auto first = std::ranges::find_if_not(key, isBlank);
    const auto last = std::find_if_not(key.rbegin(), std::reverse_iterator(first), isBlank).base();
    const std::string_view word(first, last);
    return std::ranges::any_of(secretKeywords().groups, [&](const SecretKeywords::Group& group) {
        return isAtMostOneTypoFrom(word, group.firstWord);
    });
}

bool TextAcrossCuts::runsInto(std::string_view piece, bool asAStatement) const
{
    const std::size_t start = static_cast<std::size_t>(std::ranges::find_if_not(piece, isBlank) - piece.begin());
    if (m_mayBegin == 0 || start == piece.size())
        return false;
    return keywordAcross(m_end, "", piece.substr(start), asAStatement,
                         [&](std::size_t distance) { return (m_mayBegin >> (distance - 1) & 1U) != 0; })
        .has_value();
}

void TextAcrossCuts::add(std::string_view piece)
{
    const auto first = std::ranges::find_if_not(piece, isBlank);
    const auto last = std::find_if_not(piece.rbegin(), std::reverse_iterator(first), isBlank).base();
    const std::string_view text(first, last);
    const SecretKeywords& keywords = secretKeywords();
    const std::size_t kept = 2 * keywords.longest;
    if (text.size() >= kept) {
        m_end.assign(text.substr(text.size() - kept));
    } else {
        m_end += text;
        if (m_end.size() > kept)
            m_end.erase(0, m_end.size() - kept);
    }

    // The places that the new text moves away from the end, and those that it brings, which may begin a keyword that
    // runs across the end; a place that cannot begin one now never will, whatever comes next.
    const auto nearest = [](std::size_t places) {
        return places >= kMostPlaces ? ~Places{0} : (Places{1} << places) - 1;
    };
    const std::size_t reach = std::min(keywords.longest, m_end.size());
    const std::size_t added = std::min(text.size(), reach);
    m_mayBegin = ((added >= kMostPlaces ? 0 : m_mayBegin << added) | nearest(added)) & nearest(reach);
    for (std::size_t distance = 1; distance <= reach; ++distance) {
        const Places place = Places{1} << (distance - 1);
        if ((m_mayBegin & place) != 0 &&
            !keywords.mayRunAcross(std::string_view(m_end).substr(m_end.size() - distance)))
            m_mayBegin &= ~place;
    }
}
