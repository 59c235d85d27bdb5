#pragma once

#include <string>
#include <string_view>

namespace Common {

/// Opens the file of this name for writing, creating it where it is missing, without emptying it or tying writes to its
/// end: a file that takes appends only, or no writes, fails here as replaceFileText would. Gives the descriptor, or -1
/// with errno set.
[[nodiscard]] int openForReplacement(const std::string& path);

/// Puts `text` in place of what the file of this name holds, opening it by the name: a link is followed, and the file
/// keeps its owner and mode (it is created where it is missing). Room for the text is made before anything of the
/// earlier text goes, so that a full disk or a quota leaves that text whole; a file system that cannot make room ahead
/// of a write has the file emptied and then written. Gives 0, or the error (EIO for a write that stopped short), after
/// which the file may hold part of the new text. The caller keeps others from writing the file meanwhile.
[[nodiscard]] int replaceFileText(const std::string& path, std::string_view text);

} // namespace Common
