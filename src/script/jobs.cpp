#include "script/jobs.h"

#include "script/command_line.h"
#include "script/errors/error_collector.h"
#include "script/reader/input_file_reader.h"

namespace {

/// The tool cannot discover controllers yet, so this is where every job ends.
void discoverControllers(CError& errors)
{
    errors.addError(CError::NoControllers);
}

} // namespace

void runCaptureJob(const CommandLine& commandLine, CError& errors)
{
    if (commandLine.reset) {
        errors.addError(CError::InvalidAction, ", -reset cannot be combined with a Capture");
        return;
    }
    discoverControllers(errors);
}

void runApplyJob(const CommandLine& commandLine, CError& errors)
{
    const InputFileReader script(commandLine.inputFile, commandLine.reset, errors);
    if (!script.readOk())
        return;
    discoverControllers(errors);
}
