#pragma once

/// The whole tool: parses the command line, runs the capture or apply job that it asks for and writes the error file.
/// The caller installs a Platform first. Returns the code of the last error, 0 without one; a routed signal does not
/// return here but ends the process through the Platform.
int runScriptingTool(int argc, const char* const* argv);
