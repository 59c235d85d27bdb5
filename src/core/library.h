#pragma once

// The device library's version, its diagnostic switches and its start-up.

#include <string>

namespace Interface::KYTEMod {

constexpr int GetVersionMajor()
{
    return 8;
}
constexpr int GetVersionMinor()
{
    return 4;
}
constexpr int GetVersionRevision()
{
    return 13;
}
constexpr int GetVersionBuild()
{
    return 0;
}
constexpr int GetApiVersionRevision()
{
    return 13;
}

/// Major, minor, revision and build, joined by dots.
std::string GetVersionText();

/// Sets the two switches and registers the tree-delta event source. Only the first call has any effect.
void Initialize(bool enableDebugXMLFile, bool enableProfiling);

/// Every reenumeration ends by writing the process's tree to an XML file.
bool IsDebugXMLFileEnabled();

/// Results carry ATTR_NAME_PERFORM_TIME.
bool IsProfilingEnabled();

} // namespace Interface::KYTEMod
