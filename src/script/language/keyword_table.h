#pragma once

#include "script/language/statement.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Words of statement values that stand for themselves, upper-cased as the reader stores them. The code that tells
/// them apart compares with these.
namespace OptionWord {
inline constexpr char kYes[] = "YES"; ///< Also one spare, in a spare list.
inline constexpr char kNo[] = "NO";   ///< Also no spare, in a spare list.
inline constexpr char kEnable[] = "ENABLE";
inline constexpr char kEnableAndEncode[] = "ENABLEANDENCODE"; ///< Express encryption that encodes the volumes too.
inline constexpr char kConfigure[] = "CONFIGURE";
inline constexpr char kReconfigure[] = "RECONFIGURE";
inline constexpr char kCustom[] = "CUSTOM";
inline constexpr char kAuto[] = "AUTO";
inline constexpr char kNone[] = "NONE"; ///< No boot volume.
inline constexpr char kNext[] = "NEXT"; ///< The next array or logical drive number.
inline constexpr char kLargestSize[] = "MAX";
inline constexpr char kLargestMbrSize[] = "MAXMBR"; ///< As large as a master boot record can describe.
inline constexpr char kHidden[] = "HIDDEN";
inline constexpr char kVisible[] = "VISIBLE";
inline constexpr char kSplitWithBackup[] = "SPLITWITHBACKUP";
// Controllers that a controller block names without an address.
inline constexpr char kAllControllers[] = "ALL";
inline constexpr char kFirstController[] = "FIRST";
// Surface scan modes.
inline constexpr char kScanDisabled[] = "DISABLED";
inline constexpr char kScanIdle[] = "IDLE";
inline constexpr char kScanHigh[] = "HIGH";
} // namespace OptionWord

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
