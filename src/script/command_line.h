#pragma once

#include <span>
#include <string>

class CError;

inline constexpr char kDefaultErrorFile[] = "error.ini";

/// What the user asked for, apart from the process-wide switches.
struct CommandLine {
    std::string inputFile;   ///< Not empty after -i.
    std::string captureFile; ///< Not empty after -c.
    std::string errorFile = kDefaultErrorFile;
    std::string slotFilter; ///< Empty: every slot.
    bool reset = false;
    bool internal = false; ///< Accepted for the sake of existing callers; restricts nothing.
    bool external = false;

    bool isCapture() const { return !captureFile.empty(); }
};

/// The arguments after the program name.
using Arguments = std::span<const char* const>;

/// Fills `commandLine` and turns the switches on. False when the run must not go on: the usage text has then been
/// shown where it helps, or a script that cannot be opened, or an error file that is the script or the capture,
/// reported. Otherwise HELP is on or exactly one job is named.
[[nodiscard]] bool parseArguments(Arguments arguments, CommandLine& commandLine, CError& errors);

/// Whether -i or -c is among the arguments, however wrong the rest may be.
bool asksForJob(Arguments arguments);
