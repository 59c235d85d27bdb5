#pragma once

class CError;
struct CommandLine;

// The two jobs of the tool. The caller runs as root and holds the application lock.

/// Writes the configuration of the controllers into the capture file.
void runCaptureJob(const CommandLine& commandLine, CError& errors);

/// Brings the controllers into the configuration that the script describes. A script with a bad statement touches no
/// device.
void runApplyJob(const CommandLine& commandLine, CError& errors);
