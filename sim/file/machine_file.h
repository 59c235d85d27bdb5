#pragma once

#include "sim/model/machine.h"

#include <set>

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

    /// The same, but takes the text of each controller outside `touched` from the last save, formatting only those
    /// inside anew: `touched` must hold every controller that may have changed since. The rest of the machine is
    /// formatted anew each time.
    [[nodiscard]] std::optional<std::string> save(Machine& machine, const std::set<const Adapter*>& touched);

    /// Whether somebody else has written the file since we last loaded or saved it.
    bool hasBeenReplaced() const;

private:
    std::string m_path;
    std::string m_text;
    std::vector<std::string> m_controllerTexts; ///< As last saved. Empty when they have to be formatted anew.
};

} // namespace Sim
