// Reads the input as a script. The first byte chooses the form: odd for XML, even for the ini form.

#include "script/errors/error_collector.h"
#include "script/reader/input_file_reader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

/// The code that reports a use of an undefined variable.
constexpr CError::errorTypes kUndefinedVariable = CError::TooManyTransformations;

/// A folder in the temporary directory for the process's inputs, removed with all it holds when the process ends. The
/// engine runs every input in the same process.
class ScratchFolder {
public:
    ScratchFolder() : m_path((std::filesystem::temp_directory_path() / "vxqdm-fuzz-script.XXXXXX").string())
    {
        if (!::mkdtemp(m_path.data()))
            std::abort();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored; // What cannot be removed stays behind; the inputs have all been judged by now.
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const bool isXml = (data[0] & 1U) != 0;
    const std::string script = scratchFolder() + (isXml ? "/input.xml" : "/input.ini");
    const std::string errorFile = scratchFolder() + "/error.ini";
    if (!(std::ofstream(script, std::ios::binary | std::ios::trunc)
              .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1))))
        std::abort();

    {
        CError errors(errorFile);
        const InputFileReader reader(script, /*reset=*/false, errors);
        // A refused script says why. One that is read may only have used an undefined variable, which the language
        // reports and reads as empty.
        for (const CError::errorInstance& entry : errors.entries()) {
            if (entry.isError && reader.readOk() && entry.code != kUndefinedVariable)
                std::abort();
        }
        if (!reader.readOk() && !errors.hasErrors())
            std::abort();
        [[maybe_unused]] const bool chosen = reader.isConfigure() && reader.isCustom();
    }
    ::unlink(errorFile.c_str());
    return 0;
}
