#include "script/language/secret_keywords.h"

#include "common/text.h"
#include "script/language/keyword_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

/// Keyword names are upper-case ASCII; a script may write them in any letter case.
char upperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
    /// Each byte as the search tells it from others: a character of these keywords in upper case, and a byte past ASCII
    /// as the first one that does alike to the length of a character, which is all that the search sees of it. Every
    /// other byte only ever fails to be a character of a keyword: a digit or an underscore counts as one only right
    /// after a keyword, which never lies in the end of a text that a keyword runs on from.
    std::array<char, 256> alike{};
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
        // A byte past ASCII as the first one that does alike to the length of a character.
        std::vector<std::string> roles;
        for (std::size_t byte = 0x80; byte < alike.size(); ++byte) {
            roles.push_back(roleInACharacter(static_cast<unsigned char>(byte)));
            const auto first = std::ranges::find(roles, roles.back()) - roles.begin();
            alike[byte] = static_cast<char>(0x80 + first);
        }
        for (const auto* told : {&names, &plainOnesAround}) {
            for (const std::string_view name : *told) {
                for (const char character : name) {
                    alike[static_cast<unsigned char>(character)] = character;
                    alike[static_cast<unsigned char>(lowerCase(character))] = character;
                }
            }
        }
    }

    static bool isWide(char c) { return static_cast<unsigned char>(c) >= 0x80; }

    /// What a byte past ASCII does to the length of a character, as its first byte, its second after each first one,
    /// and a later one. Bytes that do alike are only ever told apart by that.
    static std::string roleInACharacter(unsigned char byte)
    {
        const auto b = static_cast<char>(byte);
        std::string role;
        for (std::size_t other = 0; other < 256; ++other) {
            const auto o = static_cast<char>(other);
            role.push_back(static_cast<char>(Common::characterLength(std::string{b, o, '\x80', '\x80'}, 0)));
            role.push_back(static_cast<char>(Common::characterLength(std::string{o, b, '\x80', '\x80'}, 0)));
        }
        role.push_back(static_cast<char>(Common::characterLength(std::string{'\xF1', '\x80', b, b}, 0)));
        return role;
    }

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
                // Written right, one goes on past the first word with the text's next letter.
                const std::size_t next = at + agreed;
                if (forms == Forms::Exact && name.size() > agreed &&
                    (next >= text.size() || upperCase(text[next]) != name[agreed]))
                    continue;
                const auto takeUnlessPlain = [&](std::size_t length, bool isExact) {
                    const Span found{at, at + length};
                    if (!liesInAPlainOne(text, found, forms == Forms::Exact))
                        take(found, isExact);
                };
                forEachReadingAt(text, at, name, forms, takeUnlessPlain, agreed, firstWord.size());
            }
        }
    }

    /// Whether a keyword written right may begin at `at`: its group's first word does, in any letter case.
    bool mayBeginWrittenRight(std::string_view text, std::size_t at) const
    {
        const std::uint8_t begun = beginsAsFirst[static_cast<unsigned char>(text[at])];
        if (begun == 0 || at + 1 >= text.size())
            return false;
        const char second = upperCase(text[at + 1]);
        for (std::size_t index = 0; index < groups.size(); ++index) {
            if ((begun & (1U << index)) != 0 && groups[index].firstWord[1] == second)
                return true;
        }
        return false;
    }

    /// The first place of `text` at which a secret keyword mistyped at most once begins, up to where it is shown: a
    /// keyword written right to its end (the longest, where one begins with another), else the shortest mistyped one.
    std::optional<Span> first(std::string_view text, Forms forms) const
    {
        for (std::size_t at = 0; at < text.size(); ++at) {
            // A keyword written right begins with the first two letters of its group, which most places of a text
            // do not.
            if (forms == Forms::Exact) {
                while (at < text.size() && !mayBeginWrittenRight(text, at))
                    ++at;
                if (at == text.size())
                    break;
            }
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

private:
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

/// The reader's blanks: those that it trims from keys and values, and of which a blank line is made. Most characters of
/// a script are none, which is told without a call.
bool isBlank(char c)
{
    const auto character = static_cast<unsigned char>(c);
    return character <= ' ' && IsTrimmable(character);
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

/// Where in `after` a secret keyword mistyped at most once ends that begins in `before` and runs on across the cut
/// between them, taking at least a character of `after`; or 0 for one written right that ends `before`, as `after`
/// glues a character to it (`ControllerPassword` and then `_Qv3`). With `asAStatement`, only one that an equals sign
/// follows, after any blanks, as in `holdsSecretStatement`. This is the one rule for every cut: the equals sign of a
/// statement, a line end, the end of a tag. No character marks any of them, and the blanks around one are no part of
/// either side.
std::optional<std::size_t> keywordAcross(std::string_view before, std::string_view after, bool asAStatement)
{
    // Only the end of `before` can begin a keyword that crosses; twice as much of each side is read, so that a
    // keyword without a secret around one (CONTROLLERPASSWORDMODE) is seen whole.
    const SecretKeywords& keywords = secretKeywords();
    const std::size_t reach = keywords.longest;
    const std::string_view end = before.substr(before.size() - std::min(before.size(), 2 * reach));
    thread_local std::string text;
    text.assign(end).append(after.substr(0, 2 * reach));
    const std::size_t afterStart = end.size();
    const Forms forms = asAStatement ? Forms::Glued : Forms::Mistyped;
    for (std::size_t at = end.size() - std::min(end.size(), reach); at < end.size(); ++at) {
        std::optional<std::size_t> across;
        keywords.forEachAt(text, at, forms, [&](Span found, bool isExact) {
            const bool crosses = found.end > afterStart || (isExact && found.end == afterStart);
            if (!across && crosses && (!asAStatement || opensAValue(std::string_view(text).substr(found.end))))
                across = found.end - afterStart;
        });
        if (across)
            return across;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> secretKeywordAcross(std::string_view before, std::string_view after, bool asAStatement)
{
    return keywordAcross(before, after, asAStatement);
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

namespace {

/// Reads a text a byte at a time and keeps how far each secret keyword that began in it may have got, mistyped at most
/// once: where the join has read the end of one piece, it can tell from the state alone, at the first bytes of the next
/// piece, that no keyword runs across the cut, as at most cuts none does. It takes in more than the scan does (a
/// character of several bytes or none anywhere, a keyword that lies in a longer one without a secret), so where it
/// finds that one may run across, the scan has the last word. Each set of places is a state of its own, made the
/// first time a text gets there, and each way out of it is worked out once. Only a few thousand sets can be reached
/// from any text, so every state made is kept.
class KeywordAutomaton {
public:
    using State = std::uint32_t;
    /// No keyword begun.
    static constexpr State kNone = 0;

    explicit KeywordAutomaton(const std::vector<std::string_view>& names) : m_names(names)
    {
        std::ranges::fill(m_classOf, kOther);
        for (std::size_t byte = 0x80; byte < m_classOf.size(); ++byte)
            m_classOf[byte] = kWide;
        for (const std::string_view name : m_names) {
            for (const char letter : name) {
                const auto upper = static_cast<unsigned char>(letter);
                if (m_classOf[upper] != kOther)
                    continue;
                m_classOf[upper] = static_cast<std::uint8_t>(m_classes++);
                if (upper >= 'A' && upper <= 'Z')
                    m_classOf[static_cast<unsigned char>(upper - 'A' + 'a')] = m_classOf[upper];
            }
        }
        for (const std::string_view name : m_names) {
            std::vector<Places> masks(m_classes);
            for (std::size_t index = 0; index < name.size(); ++index)
                masks[m_classOf[static_cast<unsigned char>(name[index])]] |= Places{1} << index;
            m_masks.push_back(std::move(masks));
        }
        static std::atomic<std::uint64_t> automata{0};
        m_identity = ++automata;
        intern(Set(m_names.size()));
    }

    /// The state after `byte`. With `mayBegin`, a keyword may begin at it.
    State step(State from, unsigned char byte, bool mayBegin)
    {
        const std::size_t move = (from * 2 + (mayBegin ? 1 : 0)) * m_classes + m_classOf[byte];
        const State known = m_next[move];
        return known != kUnknown ? known : firstStep(from, byte, mayBegin, move);
    }

    /// Whether a keyword mistyped at most once may end right after the last byte read.
    [[nodiscard]] bool mayEnd(State state) const { return (m_flags[state] & kMayEnd) != 0; }

    /// Whether a keyword written right may end right after the last byte read.
    [[nodiscard]] bool mayEndWrittenRight(State state) const { return (m_flags[state] & kEndsWrittenRight) != 0; }

    /// At most how many bytes a keyword that may have begun and not ended has taken, but for the bytes past ASCII of a
    /// character of several bytes, the typo, which the state does not count.
    [[nodiscard]] std::size_t bytesTaken(State state) const { return m_bytesTaken[state]; }

    /// Tells this automaton from those of other threads, which number their states apart. Never 0.
    [[nodiscard]] std::uint64_t identity() const { return m_identity; }

    /// The bytes after which a keyword that may have begun before `state` has not ended or died, or every byte where
    /// one written right may end there, to which any byte is glued. Worked out once for each state; the next call may
    /// move what this one returns.
    const TextAcrossCuts::Bytes& goesOnWith(State state)
    {
        if (m_goesOnWith.size() <= state)
            m_goesOnWith.resize(state + 1);
        if (!m_goesOnWith[state]) {
            TextAcrossCuts::Bytes bytes;
            if (mayEndWrittenRight(state))
                bytes.set();
            for (std::size_t byte = 0; state != kNone && !mayEndWrittenRight(state) && byte < bytes.size(); ++byte)
                bytes[byte] = step(state, static_cast<unsigned char>(byte), false) != kNone;
            // A step may have made states, and moved the vector.
            m_goesOnWith.resize(std::max(m_goesOnWith.size(), std::size_t{state} + 1));
            m_goesOnWith[state] = bytes;
        }
        return *m_goesOnWith[state];
    }

private:
    [[gnu::noinline]] State firstStep(State from, unsigned char byte, bool mayBegin, std::size_t move)
    {
        const State to = intern(stepOf(setOf(from), m_classOf[byte], mayBegin));
        m_next[move] = to;
        return to;
    }

    /// Room for keywords of 63 characters, twice as long as any.
    using Places = std::uint64_t;
    /// For each keyword, a bit for each number of its characters read: exactly (`exact`), with a typo (`typo`), with a
    /// character read that the next swaps with the one before it (`swap`), or inside a character of several bytes,
    /// the typo, after which the keyword goes on (`wide`).
    struct Reading {
        Places exact = 0;
        Places typo = 0;
        Places swap = 0;
        Places wide = 0;
        bool operator==(const Reading&) const = default;
    };
    using Set = std::vector<Reading>;

    static constexpr std::uint8_t kOther = 0;
    static constexpr std::uint8_t kWide = 1;
    static constexpr State kUnknown = ~State{0};
    static constexpr std::uint8_t kMayEnd = 1;
    static constexpr std::uint8_t kEndsWrittenRight = 2;

    Set setOf(State state) const
    {
        const auto first = m_sets.begin() + static_cast<std::ptrdiff_t>(state * m_names.size());
        return {first, first + static_cast<std::ptrdiff_t>(m_names.size())};
    }

    /// One byte on, of the class `byteClass`. A keyword is read as `forEachReadingAt` does in the mistyped forms,
    /// comparing at the first character where the two differ: no character added before it or its first changed,
    /// which only glue it to what came before.
    Set stepOf(const Set& from, std::uint8_t byteClass, bool mayBegin) const
    {
        Set next(m_names.size());
        for (std::size_t index = 0; index < m_names.size(); ++index) {
            const Reading& was = from[index];
            const Places matches = m_masks[index][byteClass];
            const Places all = (Places{2} << m_names[index].size()) - 1;
            const Places exact = was.exact | (mayBegin ? 1 : 0);
            const Places inside = exact & ~Places{1};
            Reading& is = next[index];
            is.exact = ((exact & matches) << 1) & all;
            is.typo = (((was.typo & matches) << 1) | (inside << 1) | inside | (((exact << 1) & matches) << 1) |
                       ((was.swap & matches) << 2) | ((was.wide & matches) << 1)) &
                      all;
            is.swap = exact & (matches >> 1);
            is.wide = byteClass == kWide ? (inside | (inside << 1) | was.wide) & all : 0;
        }
        return next;
    }

    static std::string keyOf(const Set& set)
    {
        return {reinterpret_cast<const char*>(set.data()), set.size() * sizeof(Reading)};
    }

    State intern(const Set& set)
    {
        const auto [known, isNew] = m_states.try_emplace(keyOf(set), static_cast<State>(m_states.size()));
        if (!isNew)
            return known->second;
        m_sets.insert(m_sets.end(), set.begin(), set.end());
        m_next.resize(m_next.size() + 2 * m_classes, kUnknown);
        std::uint8_t flags = 0;
        std::size_t taken = 0;
        for (std::size_t index = 0; index < m_names.size(); ++index) {
            const std::size_t size = m_names[index].size();
            const Reading& reading = set[index];
            // A bit for n characters read exactly stands for n bytes; after a typo, for one less where a character was
            // left out, and one more where one was added or is to be swapped.
            const auto exactly = static_cast<std::size_t>(std::bit_width(reading.exact));
            taken = std::max({taken, exactly > 0 ? exactly - 1 : 0,
                              static_cast<std::size_t>(std::bit_width(reading.typo | reading.swap | reading.wide))});
            if ((reading.exact >> size & 1U) != 0)
                flags |= kEndsWrittenRight | kMayEnd;
            // Its last character left out, or changed into one of several bytes.
            if (((reading.typo | reading.wide) >> size & 1U) != 0 || (reading.exact >> (size - 1) & 1U) != 0)
                flags |= kMayEnd;
        }
        m_flags.push_back(flags);
        m_bytesTaken.push_back(static_cast<std::uint8_t>(taken));
        return known->second;
    }

    std::vector<std::string_view> m_names;
    std::array<std::uint8_t, 256> m_classOf{};
    std::size_t m_classes = 2;
    std::vector<std::vector<Places>> m_masks;
    std::unordered_map<std::string, State> m_states;
    std::vector<Reading> m_sets;
    std::vector<State> m_next;
    std::vector<std::uint8_t> m_flags;
    std::vector<std::uint8_t> m_bytesTaken;
    std::vector<std::optional<TextAcrossCuts::Bytes>> m_goesOnWith;
    std::uint64_t m_identity = 0;
};

KeywordAutomaton& keywordAutomaton()
{
    thread_local KeywordAutomaton automaton(secretKeywords().names);
    return automaton;
}

/// A character takes at most so many bytes.
constexpr std::size_t kLongestCharacter = 4;

/// Whether the byte is one of a character of several bytes, past its first.
bool goesOnACharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// How many of the last bytes of `end`, whose state is `state`, the search of a keyword that runs on across it reads:
/// those of each keyword that may have begun within reach of the end and not ended, and the character before them,
/// which a keyword glued to it takes in as a statement; and those of a longer keyword without a secret
/// (CONTROLLERPASSWORDMODE) that may be around one, which keeps the search from taking that one. No keyword begun
/// before them runs on, and the search reads no other byte before them.
std::size_t bytesReadBack(std::string_view end, KeywordAutomaton::State state)
{
    const SecretKeywords& keywords = secretKeywords();
    const std::size_t reach = std::min(end.size(), keywords.longest);
    const std::size_t counted = keywordAutomaton().bytesTaken(state);
    // Each byte past ASCII may be one more of a character of several bytes, which the state does not count: a keyword
    // begun n bytes back has taken n bytes, so it may have begun there only where that many are counted.
    std::size_t begun = 0;
    for (std::size_t wide = 0; counted > 0 && begun < reach; ++begun) {
        wide += static_cast<unsigned char>(end[end.size() - 1 - begun]) >= 0x80 ? 1 : 0;
        if (begun + 1 > counted + wide)
            break;
    }
    std::size_t before = 1;
    while (before < kLongestCharacter && begun + before < end.size() &&
           goesOnACharacter(end[end.size() - begun - before]))
        ++before;
    // `hash` counts on this: never fewer than those that the state counts, and one more.
    std::size_t back = std::min(reach, begun + before);
    for (const std::string_view plain : keywords.plainOnesAround) {
        // The end's last byte must be the last of the plain keyword's opening that it would end with.
        const char last = end.empty() ? '\0' : upperCase(end.back());
        for (std::size_t from = std::min(end.size(), plain.size()); from > back; --from) {
            if (plain[from - 1] == last && agreementAt(end, end.size() - from, plain) == from) {
                back = from;
                break;
            }
        }
    }
    return back;
}

} // namespace

std::optional<std::size_t> TextAcrossCuts::endInto(std::string_view piece, bool asAStatement) const
{
    const std::size_t start = static_cast<std::size_t>(std::ranges::find_if_not(piece, isBlank) - piece.begin());
    if (m_end.empty() || start == piece.size())
        return std::nullopt;
    const std::string_view next = piece.substr(start);
    // As a statement, a keyword may also be glued to the end by a character added before it or its first one changed,
    // which the automaton does not read; few pieces are asked about so.
    if (!asAStatement) {
        KeywordAutomaton& automaton = keywordAutomaton();
        KeywordAutomaton::State state = stateOfTheEnd();
        bool mayRunOn = automaton.mayEndWrittenRight(state);
        const std::size_t reach = secretKeywords().longest;
        for (std::size_t at = 0; !mayRunOn && state != KeywordAutomaton::kNone && at < std::min(next.size(), reach);
             ++at) {
            state = automaton.step(state, static_cast<unsigned char>(next[at]), false);
            mayRunOn = automaton.mayEnd(state);
        }
        if (!mayRunOn)
            return std::nullopt;
    }
    return keywordAcross(m_end, next, asAStatement);
}

void TextAcrossCuts::add(std::string_view piece)
{
    const auto first = std::ranges::find_if_not(piece, isBlank);
    const auto last = std::find_if_not(piece.rbegin(), std::reverse_iterator(first), isBlank).base();
    const std::string_view text(first, last);
    m_readBack = kNotYetRead;
    // At least twice the reach is kept; the text is cut back to that only now and then.
    const std::size_t reach = secretKeywords().longest;
    const std::size_t kept = 2 * reach;
    if (text.size() >= kept) {
        m_end.assign(text.substr(text.size() - kept));
    } else {
        m_end += text;
        if (m_end.size() > 2 * kept)
            m_end.erase(0, m_end.size() - kept);
    }

    // Only a keyword that begins within reach of the end may run across it.
    KeywordAutomaton& automaton = keywordAutomaton();
    if (text.size() >= reach || m_identity != automaton.identity()) {
        m_state = stateOf(std::string_view(m_end).substr(m_end.size() - std::min(m_end.size(), reach)));
        return;
    }
    for (const char byte : text)
        m_state = automaton.step(m_state, static_cast<unsigned char>(byte), true);
    m_identity = automaton.identity();
}

void TextAcrossCuts::clear()
{
    m_end.clear();
    m_state = KeywordAutomaton::kNone;
    m_readBack = kNotYetRead;
}

namespace {

/// As much of the end as the search of a keyword that runs on across it reads.
std::string_view searchedEnd(const std::string& text)
{
    const std::size_t kept = 2 * secretKeywords().longest;
    return std::string_view(text).substr(text.size() - std::min(text.size(), kept));
}

} // namespace

bool TextAcrossCuts::operator==(const TextAcrossCuts& other) const
{
    if (stateOfTheEnd() != other.stateOfTheEnd())
        return false;
    if (searchedEnd(m_end) == searchedEnd(other.m_end))
        return true;
    const std::string_view mine = readBack();
    const std::string_view theirs = other.readBack();
    const auto& alike = secretKeywords().alike;
    return std::ranges::equal(mine, theirs, [&](char one, char another) {
        return alike[static_cast<unsigned char>(one)] == alike[static_cast<unsigned char>(another)];
    });
}

std::size_t TextAcrossCuts::hash() const
{
    // Of the bytes that `readBack` holds, only those that it holds of every end of the state, which are found at once.
    const KeywordAutomaton::State state = stateOfTheEnd();
    const SecretKeywords& keywords = secretKeywords();
    const std::size_t hashed = std::min({m_end.size(), keywords.longest, keywordAutomaton().bytesTaken(state) + 1});
    std::size_t hash = state;
    for (const char byte : std::string_view(m_end).substr(m_end.size() - hashed))
        hash = hash * 31 + static_cast<unsigned char>(keywords.alike[static_cast<unsigned char>(byte)]);
    return hash;
}

std::string_view TextAcrossCuts::readBack() const
{
    if (m_readBack == kNotYetRead)
        m_readBack = bytesReadBack(m_end, stateOfTheEnd());
    return std::string_view(m_end).substr(m_end.size() - m_readBack);
}

bool TextAcrossCuts::mayRunOn() const
{
    return stateOfTheEnd() != KeywordAutomaton::kNone;
}

TextAcrossCuts::Bytes TextAcrossCuts::goesOnWith() const
{
    const KeywordAutomaton::State state = stateOfTheEnd();
    return m_end.empty() ? Bytes{} : keywordAutomaton().goesOnWith(state);
}

std::optional<unsigned char> TextAcrossCuts::startOf(std::string_view piece)
{
    const auto first = std::ranges::find_if_not(piece, isBlank);
    return first == piece.end() ? std::nullopt : std::optional(static_cast<unsigned char>(*first));
}

bool TextAcrossCuts::mayRunOnAcross(std::string_view piece) const
{
    const auto first = std::ranges::find_if_not(piece, isBlank);
    const auto last = std::find_if_not(piece.rbegin(), std::reverse_iterator(first), isBlank).base();
    if (last - first >= static_cast<std::ptrdiff_t>(secretKeywords().longest))
        return false;
    KeywordAutomaton& automaton = keywordAutomaton();
    KeywordAutomaton::State state = stateOfTheEnd();
    // Only keywords that began before the piece are followed.
    for (auto byte = first; byte != last && state != KeywordAutomaton::kNone; ++byte)
        state = automaton.step(state, static_cast<unsigned char>(*byte), false);
    return state != KeywordAutomaton::kNone;
}

std::uint32_t TextAcrossCuts::stateOfTheEnd() const
{
    if (m_identity != keywordAutomaton().identity()) {
        m_state =
            stateOf(std::string_view(m_end).substr(m_end.size() - std::min(m_end.size(), secretKeywords().longest)));
        m_readBack = kNotYetRead;
    }
    return m_state;
}

std::uint32_t TextAcrossCuts::stateOf(std::string_view text) const
{
    KeywordAutomaton& automaton = keywordAutomaton();
    KeywordAutomaton::State state = KeywordAutomaton::kNone;
    for (const char byte : text)
        state = automaton.step(state, static_cast<unsigned char>(byte), true);
    m_identity = automaton.identity();
    return state;
}
