#pragma once

/// Prints the array controllers of the machine, each with its logical drives.
void listControllers();
