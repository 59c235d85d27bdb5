#pragma once

class CError;

/// Warns of each part of its work that an operation left undone and still succeeded, since the last call: the change
/// stands, and the run says what it lacks. A failed command is the cause of each.
void warnOfWorkLeftUndone(CError& errors);
