#pragma once

#include <string>

/// The capture file that this run created and has not yet written: a run that a signal ends before the capture goes in
/// leaves no file of that name, as it found none. Kept where a signal handler can reach it whatever state the heap is
/// in.
namespace UnwrittenCapture {

/// Records the file that `fd` holds open under this name, which the open created. A name too long to keep is not
/// recorded, and its file stays.
void claim(const std::string& path, int fd);

/// The capture goes in, or the run empties the file on purpose: it stays.
void release();

/// Removes the file, where the name still stands for it and it is still empty. Safe in a signal handler.
void removeIfUnwritten();

} // namespace UnwrittenCapture
