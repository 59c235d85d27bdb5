#pragma once

namespace Interface::CommandMod {

/// Whether the senders time every command and write its duration to the debug log.
extern bool m_enableProfiling;

/// Fills the payload dictionary and sets the profiling switch. Only the first call has any effect; it must come
/// before any other thread starts.
void initialize(bool enableProfiling);

bool isProfilingEnabled();

} // namespace Interface::CommandMod
