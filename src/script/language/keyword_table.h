#pragma once

#include "script/language/statement.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// An option word and the value that it stands for: a term of the vocabulary, a plain word, or the word itself.
struct CommandOptionTypePair {
    std::string_view m_option;
    std::string_view m_mappedValue;
};

/// The option words of a keyword, in the order in which the keyword help shows them.
struct CommandOptionList {
    std::vector<CommandOptionTypePair> m_pairs;

    /// Replaces an option word, in any letter case, by the value it stands for. Leaves any other value in upper case.
    [[nodiscard]] bool match(std::string& value) const;
};

/// The values that a keyword takes.
struct ValueRule {
    CommandType::eValueType type;
    CommandOptionList options; ///< Binding for OPTION_VALUE; otherwise only shown in the keyword help.
    std::optional<int> maximum;
    bool isSecret = false;
};

struct Keyword {
    std::string_view name;
    CommandType::eSectionType section;
    CommandType::eCommand kind;
    ValueRule value;
    CError::errorTypes errorCode = CError::InvalidOption;
};

/// Every keyword of the script language. Within a section, the order is that of the keyword help.
std::span<const Keyword> keywordTable();
