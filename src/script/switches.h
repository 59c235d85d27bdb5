#pragma once

// The switches of the tool, all off at the start. They have C linkage so that a debugger finds them by name, which is
// the only way to turn on those that have no option.
extern "C" {

extern bool DOTIMER;   ///< -timer: print the elapsed time and wait for Return.
extern bool OFFLINE;   ///< -offline: the host does not run from the disks that are being configured.
extern bool SPLITJOIN; ///< -splitjoin: allow mirrored arrays to be split and joined.
extern bool HELP;      ///< -syntax: print the keyword help instead of running a job.

extern bool DODEBUGOUT;       ///< List the statements, the configuration and the errors on standard output.
extern bool DOCACHEMOD;       ///< Turn the command cache on before discovery.
extern bool DOENCRYPTIONONLY; ///< Match encrypting controllers only.
extern bool NOWARNINGS;       ///< Drop every warning.
}
