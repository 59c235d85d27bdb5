#pragma once

#include <string>

/// The capture file that this run created and has not yet written: a run that a signal ends before the capture goes in
/// leaves no file of that name, as it found none. Kept where a signal handler can reach it whatever state the heap is
/// in.
namespace UnwrittenCapture {

/// Records the file that `fd` holds open under this name in the open `directory`, which the open created. The record
/// keeps the directory open until it is released, so that the file is found however long the way to it. A name that
/// no directory could hold is not recorded, and its file stays; nor is a file that is no plain one.
void claim(int directory, const std::string& name, int fd);

/// The capture goes in, or the run empties the file on purpose: it stays.
void release();

/// Removes the file, where the name still stands for it and it is still empty, as after a write that could not be made.
/// Safe in a signal handler.
void removeIfUnwritten();

} // namespace UnwrittenCapture
