#pragma once

#include "operations/config/left_undone.h"

#include <string>

class CError;

/// Warns of each part of its work that an operation left undone and still succeeded, since the last call: the change
/// stands, and the run says what it lacks. A failed command is the cause of each.
void warnOfWorkLeftUndone(CError& errors);

/// What the warning of `undone` says after the text of its code: the one shape of every such warning.
std::string detailOfWorkLeftUndone(const Operations::LeftUndone& undone);
