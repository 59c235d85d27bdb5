#pragma once

// What a run has changed, in words, for the error that ends it.

#include <string>

class CError;

/// "Changes made by this run: logical drive 2 was deleted; array B was expanded in part (logical drive 2 was moved,
/// logical drive 3 was not)." Empty where the run changed nothing.
std::string describeChangesOfThisRun();

/// Ends the last error with what the run has changed, so that nobody takes a change for undone, nor runs a script
/// again from a state that is no longer there. An error before any change says nothing more.
void reportChangesOfThisRun(CError& errors);
