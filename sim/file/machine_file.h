#pragma once

#include "sim/model/machine.h"

namespace Sim {

/// The file in which a machine lasts from run to run.
class MachineFile {
public:
    /// Follows symbolic links, so that one file has one name.
    explicit MachineFile(const std::string& path);

    const std::string& path() const { return m_path; }

    /// Nothing, with `fault` set, when the file cannot be read or describes no machine.
    std::optional<Machine> load(std::string& fault);

    /// Replaces the file in one step, with signals held back meanwhile. Yields what went wrong, if anything.
    [[nodiscard]] std::optional<std::string> save(Machine& machine);

    /// Whether somebody else has written the file since we last loaded or saved it.
    bool hasBeenReplaced() const;

private:
    std::string m_path;
    std::string m_text;
};

} // namespace Sim
