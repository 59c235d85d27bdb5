#include "script/capture/left_out_marks.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace LeftOutMarks {

namespace {

constexpr std::string_view kArrayHead = "Array ";
constexpr std::string_view kLogicalDriveHead = "Logical Drive ";
constexpr std::string_view kUnreadTail = " could not be read";

constexpr std::string_view kWholeMarks[] = {kArraysAfterAFailedRead,
                                            kArraysOfAStatusNotOk,
                                            kArraysInHbaMode,
                                            kArraysOfMismatchedPorts,
                                            kArraysInZeroMemoryMode,
                                            kUnjudgedCacheSettings,
                                            kDrives,
                                            kSpares,
                                            kCaching,
                                            kSparesOfEachLogicalDrive};

/// The bytes that a mark begins with. Most comments begin with none of them, and are no mark at their first byte.
constexpr std::array<bool, 256> kFirstBytes = [] {
    std::array<bool, 256> bytes{};
    for (const std::string_view mark : kWholeMarks)
        bytes[static_cast<unsigned char>(mark.front())] = true;
    for (const std::string_view head : {kArrayHead, kLogicalDriveHead})
        bytes[static_cast<unsigned char>(head.front())] = true;
    return bytes;
}();

bool isArrayLabel(char character)
{
    return character >= 'A' && character <= 'Z';
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

/// Whether `comment` is `head`, a name of the characters that `isOfName` takes, and the tail: an array's letters, not
/// the word of `Array Status could not be read`.
bool isNamedMark(std::string_view comment, std::string_view head, bool (*isOfName)(char))
{
    if (!comment.starts_with(head) || !comment.ends_with(kUnreadTail) ||
        comment.size() <= head.size() + kUnreadTail.size())
        return false;
    const std::string_view name = comment.substr(head.size(), comment.size() - head.size() - kUnreadTail.size());
    return std::ranges::all_of(name, isOfName);
}

std::string_view trimmed(std::string_view text)
{
    const auto first = std::ranges::find_if_not(text, IsTrimmable);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsTrimmable).base();
    return first < last ? std::string_view(first, last) : std::string_view();
}

} // namespace

std::string array(std::string_view label)
{
    return std::string(kArrayHead) + std::string(label) + std::string(kUnreadTail);
}

std::string logicalDrive(std::string_view id)
{
    return std::string(kLogicalDriveHead) + std::string(id) + std::string(kUnreadTail);
}

bool isMark(std::string_view comment)
{
    if (comment.empty() || !kFirstBytes[static_cast<unsigned char>(comment.front())])
        return false;
    return std::ranges::find(kWholeMarks, comment) != std::end(kWholeMarks) ||
           isNamedMark(comment, kArrayHead, isArrayLabel) || isNamedMark(comment, kLogicalDriveHead, isDigit);
}

bool isOfAStateThatNoScriptBuilds(std::string_view mark)
{
    return mark == kSparesOfEachLogicalDrive;
}

std::optional<std::string_view> iniCommentText(std::string_view line)
{
    const std::string_view text = trimmed(line);
    if (!text.starts_with(';'))
        return std::nullopt;
    return trimmed(text.substr(1));
}

std::optional<std::string> firstXmlMark(const std::vector<std::string>& comments)
{
    // The comments as the reading of the script sees them, not every "<!--" of the text: one within a quoted value is
    // none, and would hide those after it up to its "-->".
    for (const std::string& comment : comments) {
        if (const std::string_view mark = trimmed(comment); isMark(mark))
            return std::string(mark);
    }
    return std::nullopt;
}

} // namespace LeftOutMarks
