#pragma once

#include <string>
#include <string_view>

namespace Common {

/// The keyword of the line that a file written over where it is begins with until its new text is in whole (see
/// replaceFileText): no script takes it.
constexpr std::string_view kCutShortKeyword = "Incomplete";

/// Opens the file of this name for writing, creating it where it is missing, without emptying it or tying writes to its
/// end: a file that takes appends only, or no writes, fails here as replaceFileText would. Gives the descriptor, or -1
/// with errno set.
[[nodiscard]] int openForReplacement(const std::string& path);

/// A file that createForReplacement made: its descriptor, the directory that holds its entry, open, and the entry's
/// name there. Both descriptors are the caller's to close; -1 where none was made.
struct CreatedFile {
    int fd = -1;
    int directory = -1;
    std::string name;
};

/// As openForReplacement, only where the name has no entry: the file is then made here. A link that leads nowhere is
/// followed, and the file made where it leads, which is then the entry given. None, with EEXIST, where the name
/// stands for a file, which openForReplacement opens; with another error where none can be made.
[[nodiscard]] CreatedFile createForReplacement(const std::string& path);

/// Puts `text` in place of what the file of this name holds, opening it by the name: a link is followed, and the file
/// keeps its owner, mode and extended attributes (it is created where it is missing). The text is written whole into
/// a new file beside it, flushed, and put in its place in one step, so that however the process ends, the name shows
/// either the earlier text or the new one. Where that cannot be done (a file of more than one name, which each keep
/// showing it; a device; a name that stands for a file that a process holds open, as /dev/stdout; a file that is
/// missing; a directory that takes no new file; no room for a second copy;
/// attributes that cannot be given to a new file; a name that cannot be replaced), the file is written over where it
/// is: room for the text is made before anything of the earlier text goes, so that a full disk, a quota or a file size
/// limit leaves that text whole, and until the new text is in whole a plain file begins with a line that says it was
/// cut short, which no script reader takes: a process or a machine that stops meanwhile leaves that line, never the
/// new text's start over the earlier one's end. Gives 0, or the error (EIO for a write that stopped short). The
/// earlier text is then whole, unless a write over it in place failed for another reason than room, as a failing
/// disk's, which leaves the line. The caller keeps others from writing the file meanwhile.
[[nodiscard]] int replaceFileText(const std::string& path, std::string_view text);

/// As replaceFileText, for a name that `opened` (from openForReplacement) holds open: where that is no plain file, as a
/// pipe or a device, the text goes through it as a stream. A second open of a pipe would wait for a reader, and the
/// one that the first open found may be gone by then.
[[nodiscard]] int replaceOpenedFileText(const std::string& path, int opened, std::string_view text);

/// Whether two names stand for one plain file, by whatever way each leads to it: a link, another path to its
/// directory, or another case of a directory that ignores it. Where neither file is there yet, whether the files that
/// the two would make are one: names that differ only in case in one directory are one where it ignores case, as a
/// name that it holds shows when looked up in the other case; a directory that holds none to show it may ignore case.
/// A pipe or a device that both name is no file whose text one would take the place of the other's.
enum class OneFile { No, Yes, WhereCaseIsIgnored };
[[nodiscard]] OneFile whetherOneFile(const std::string& first, const std::string& second);

/// Writes the text whole on a descriptor that the process shares with others, as its standard error. A pipe or a
/// terminal is written through an opening of its own, so that a wait for it to take the text is one that a signal ends,
/// as that of replaceFileText is, without changing how the others write to it; anything else is written as it is.
/// Gives 0, or the error.
[[nodiscard]] int writeToShared(int fd, std::string_view text);

} // namespace Common
