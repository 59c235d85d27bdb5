#include "script/language/secret_keywords.h"

#include "common/text.h"
#include "script/language/keyword_table.h"

#include <algorithm>
#include <string>

namespace {

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

/// The keyword that `text` names at `start`: the longest one that begins there. CONTROLLERPASSWORDMODE holds the
/// secret keyword CONTROLLERPASSWORD and is none.
const Keyword* keywordAt(std::string_view text, std::size_t start)
{
    const Keyword* longest = nullptr;
    for (const Keyword& keyword : keywordTable()) {
        if (text.substr(start).starts_with(keyword.name) && (!longest || keyword.name.size() > longest->name.size()))
            longest = &keyword;
    }
    return longest;
}

/// The secret keywords that `text` names, in upper case, from the first.
template <typename Visit>
void forEachSecretKeyword(std::string_view text, Visit visit)
{
    const std::string upper = ToUpper(text);
    for (std::size_t start = 0; start < upper.size(); ++start) {
        const Keyword* keyword = keywordAt(upper, start);
        if (keyword && keyword->value.isSecret && !visit(Span{start, start + keyword->name.size()}))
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

} // namespace

std::optional<std::string_view> secretKeywordOpening(std::string_view text)
{
    std::optional<std::string_view> opening;
    for (const Keyword& keyword : keywordTable()) {
        if (keyword.value.isSecret && text.starts_with(keyword.name) &&
            keyword.name.size() > opening.value_or("").size())
            opening = keyword.name;
    }
    return opening;
}

bool holdsSecretKeyword(std::string_view text)
{
    return firstSecretKeyword(text).has_value();
}

bool holdsSecretStatement(std::string_view text)
{
    bool holds = false;
    forEachSecretKeyword(text, [&](Span found) {
        holds = opensAValue(text.substr(found.end));
        return !holds;
    });
    return holds;
}

std::string_view upToSecretKeyword(std::string_view text)
{
    const std::optional<Span> first = firstSecretKeyword(text);
    return text.substr(0, first ? first->end : text.size());
}
