#pragma once

// The comments by which a capture says that it left out something that the controller holds, because a read failed or
// a state kept it from being read: its arrays, the controller's cache settings, an array, a logical drive, the drives
// or the spares of an array, the cache setting of a logical drive. An apply passes over comments, so -reset, which
// clears the controller and builds only what the script names, asks for these: the capture writes them, and the reader
// looks for them, from this one list. What a capture writes only as a comment (an array's status and free space, the
// power mode) is no mark: -reset clears none of it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LeftOutMarks {

/// At the controller: the capture holds none of its arrays.
inline constexpr std::string_view kArraysAfterAFailedRead =
    "Warning: A read of the controller failed, so its arrays could not be read.";
inline constexpr std::string_view kArraysOfAStatusNotOk =
    "Warning: The controller status is not OK, so its arrays could not be read.";
inline constexpr std::string_view kArraysInHbaMode =
    "Warning: Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot.";
inline constexpr std::string_view kArraysOfMismatchedPorts =
    "Warning: The controller has connected physical drives with mismatched port modes.";
/// Beside the warning of the zero-memory mode, which an unsupported mode that keeps the controller from being named
/// shares.
inline constexpr std::string_view kArraysInZeroMemoryMode =
    "Warning: The controller is in an unsupported zero-memory mode, so its arrays could not be read.";

/// At the controller: its cache settings, written as comments where it could not be told whether the controller takes
/// them. The clearing sets them back to their defaults.
inline constexpr std::string_view kUnjudgedCacheSettings =
    "Whether the controller takes the cache settings above could not be read, for not all that it holds was read.";

/// At an array: the drives or the spares that it stands on.
inline constexpr std::string_view kDrives = "Drive could not be read";
inline constexpr std::string_view kSpares = "OnlineSpare could not be read";

/// At a logical drive: whether it uses the controller cache, which a logical drive made again takes as the controller
/// gives it.
inline constexpr std::string_view kCaching = "Caching could not be read";

/// At an array whose logical drives have different spares, which its OnlineSpare statement gives them all alike.
/// Nothing is left out, but -reset asks for it as for a mark: it would clear the array and build it otherwise.
inline constexpr std::string_view kSparesOfEachLogicalDrive =
    "Warning: The logical drives of this array have different spares, as where a change of its spares stopped part of "
    "the way.";

/// Whether the mark says that the capture holds a state that no script builds as it is, rather than what it left out.
bool isOfAStateThatNoScriptBuilds(std::string_view mark);

/// In place of an array's section, or of a logical drive's.
std::string array(std::string_view label);
std::string logicalDrive(std::string_view id);

/// Whether `comment`, the text of a comment without its sign and the blanks around it, is one of the marks.
bool isMark(std::string_view comment);

/// The text of a comment line of the ini form (`; text`), or nothing for a line that is no comment.
std::optional<std::string_view> iniCommentText(std::string_view line);

/// The first mark among the comments of an XML text (`<!-- text -->`), as its parse gives them, or nothing.
std::optional<std::string> firstXmlMark(const std::vector<std::string>& comments);

} // namespace LeftOutMarks
