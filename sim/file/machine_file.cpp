#include "sim/file/machine_file.h"

#include "common/sync/signals_held_back.h"
#include "platform/linux_platform.h"
#include "sim/file/machine_json.h"
#include "sim/model/keys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Sim {
namespace {

/// A change to the machine and its writing back happen whole or not at all, as on a real device.
using Common::Synchronization::SignalsHeldBack;

/// Sets errno when it fails.
bool writeNewFile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

bool copyPermissions(const std::string& from, const std::string& to)
{
    struct stat status {};
    return ::stat(from.c_str(), &status) != 0 || ::chmod(to.c_str(), status.st_mode & ALLPERMS) == 0;
}

Platform::Error replaceFile(const std::string& path, const std::string& text)
{
    const std::string draft = path + ".new." + std::to_string(::getpid());
    if (writeNewFile(draft, text) && copyPermissions(path, draft) && std::rename(draft.c_str(), path.c_str()) == 0)
        return 0;
    const Platform::Error error = errno;
    std::remove(draft.c_str());
    return error;
}

} // namespace

MachineFile::MachineFile(const std::string& path)
{
    const auto real = LinuxPlatform().realPath(path);
    m_path = real ? real.value : path;
}

std::optional<Machine> MachineFile::load(std::string& fault)
{
    const auto text = LinuxPlatform().readFile(m_path);
    if (!text) {
        fault = std::strerror(text.error);
        return std::nullopt;
    }
    m_text = text.value;
    return parseMachine(m_text, fault);
}

std::optional<std::string> MachineFile::save(Machine& machine)
{
    m_controllerTexts.clear();
    return save(machine, {});
}

std::optional<std::string> MachineFile::save(Machine& machine, const std::set<const Adapter*>& touched)
{
    const SignalsHeldBack signalsHeldBack;
    try {
        const bool formatAll = m_controllerTexts.size() != machine.controllers.size();
        m_controllerTexts.resize(machine.controllers.size());
        for (std::size_t index = 0; index < machine.controllers.size(); ++index) {
            Controller& controller = machine.controllers[index];
            if (formatAll || touched.contains(&controller))
                m_controllerTexts[index] = formatController(controller);
        }
        std::string text = formatMachine(machine, m_controllerTexts);
        if (text == m_text)
            return std::nullopt;
        if (const Platform::Error error = replaceFile(m_path, text))
            return std::strerror(error);
        m_text = std::move(text);
        return std::nullopt;
    } catch (const Keys::Refusal& refusal) {
        m_controllerTexts.clear();
        return refusal.message;
    }
}

bool MachineFile::hasBeenReplaced() const
{
    return LinuxPlatform().readFile(m_path).value != m_text;
}

} // namespace Sim
