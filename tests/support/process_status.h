#pragma once

#include <initializer_list>

#include <sys/types.h>

namespace Testing {

// What /proc shows of a thread, or of a process by its main thread: a test learns from it that a program waits, and
// what became of a signal, without a clock.

/// Whether it sleeps in one of these system calls.
bool sleepsIn(pid_t task, std::initializer_list<long> systemCalls);

/// Whether the signal waits to be taken, sent to the thread or to its process.
bool isPending(pid_t task, int signalNumber);

/// Whether the thread blocks the signal.
bool blocks(pid_t task, int signalNumber);

/// Whether the thread holds the signal back, and it waits.
inline bool holdsBack(pid_t task, int signalNumber)
{
    return blocks(task, signalNumber) && isPending(task, signalNumber);
}

} // namespace Testing
