#include "script/command_line.h"

#include "common/streams/file_text.h"
#include "script/errors/error_collector.h"
#include "script/support/texts.h"
#include "script/switches.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr char kUsage[] =
    "usage: ( [-c filename] | [ -i filename] ) [-e filename ] [-internal | -external] [ -reset ]\n"
    "\t-c \tCaptures configuration to filename. Default output file is qdmoutput.ini\n"
    "\t-i \tCreates configuration from filename. Default input file is qdminput.ini\n"
    "\t-e \tSets the error filename. Default error file is error.ini\n"
    "\t-internal \tRestricts operations to internal controllers\n"
    "\t-external \tRestricts operations to external controllers\n"
    "\t-reset \tResets the controller configuration before applying a new one. Used with -i option\n";

struct FileOption {
    const char* name;
    std::string CommandLine::*file;
    const char* defaultName;
};

constexpr FileOption kFileOptions[] = {
    {"-i", &CommandLine::inputFile, "qdminput.ini"},
    {"-c", &CommandLine::captureFile, "qdmoutput.ini"},
    {"-e", &CommandLine::errorFile, kDefaultErrorFile},
};

bool isOption(const char* argument, const char* name)
{
    return strcasecmp(argument, name) == 0;
}

bool isFileNameArgument(std::string_view argument)
{
    return !argument.empty() && !argument.starts_with('-');
}

const char* takeFirst(Arguments& arguments)
{
    const char* first = arguments.front();
    arguments = arguments.subspan(1);
    return first;
}

/// Null when the option is not a plain flag.
bool* findFlag(const char* option, CommandLine& commandLine)
{
    const std::pair<const char*, bool*> flags[] = {
        {"-reset", &commandLine.reset},
        {"-i-with-reset", &commandLine.reset},
        {"-internal", &commandLine.internal},
        {"-external", &commandLine.external},
        {"-timer", &DOTIMER},
        {"-offline", &OFFLINE},
        {"-splitjoin", &SPLITJOIN},
        {"-syntax", &HELP},
    };
    for (const auto& [name, flag] : flags) {
        if (isOption(option, name))
            return flag;
    }
    return nullptr;
}

/// Consumes the first option with its value. False when it is not understood.
bool takeOption(Arguments& arguments, CommandLine& commandLine)
{
    const char* option = takeFirst(arguments);

    for (const auto& [name, file, defaultName] : kFileOptions) {
        if (isOption(option, name)) {
            const bool isNamed = !arguments.empty() && isFileNameArgument(arguments.front());
            commandLine.*file = isNamed ? takeFirst(arguments) : defaultName;
            return true;
        }
    }

    // A missing or empty slot, as from an unset shell variable, would widen the job to every controller.
    if (isOption(option, "-slot")) {
        commandLine.slotFilter = arguments.empty() ? "" : takeFirst(arguments);
        return !commandLine.slotFilter.empty();
    }

    bool* flag = findFlag(option, commandLine);
    if (flag)
        *flag = true;
    return flag != nullptr;
}

bool takeOptions(Arguments arguments, CommandLine& commandLine)
{
    while (!arguments.empty()) {
        if (!takeOption(arguments, commandLine))
            return false;
    }
    return true;
}

bool describesOneJob(const CommandLine& commandLine)
{
    return commandLine.inputFile.empty() != commandLine.captureFile.empty() &&
           !(commandLine.internal && commandLine.external);
}

void printUsage()
{
    std::fputs(kUsage, stdout);
    std::getchar();
}

bool checkInputFile(const std::string& name, CError& errors)
{
    if (name.empty() || fileExists(name))
        return true;
    errors.addError(CError::CannotOpenInputFile, ", File: " + name);
    return false;
}

/// An error file that is the script or the capture would take its place as the run ends, so it is refused before
/// anything is read or written.
bool checkErrorFile(const CommandLine& commandLine, CError& errors)
{
    struct JobFile {
        const std::string& name;
        const char* option;
        const char* what;
    };
    const JobFile files[] = {{commandLine.inputFile, "-i", "script"}, {commandLine.captureFile, "-c", "capture"}};
    for (const auto& [name, option, what] : files) {
        if (name.empty())
            continue;
        const Common::OneFile oneFile = Common::whetherOneFile(commandLine.errorFile, name);
        if (oneFile == Common::OneFile::No)
            continue;
        const bool isCertain = oneFile == Common::OneFile::Yes;
        errors.addError(CError::InvalidOption, std::string(", the error file ") + (isCertain ? "is" : "may be") +
                                                   " the " + what + " of the run" +
                                                   (isCertain ? "" : ", where the file system ignores case") +
                                                   ", which it would take the place of: -e " + commandLine.errorFile +
                                                   ", " + option + " " + name);
        return false;
    }
    return true;
}

} // namespace

bool parseArguments(Arguments arguments, CommandLine& commandLine, CError& errors)
{
    const bool understood = takeOptions(arguments, commandLine);
    if (!HELP && !(understood && describesOneJob(commandLine))) {
        printUsage();
        return false;
    }
    return understood && checkInputFile(commandLine.inputFile, errors) && (HELP || checkErrorFile(commandLine, errors));
}

bool asksForJob(Arguments arguments)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const char* argument) { return isOption(argument, "-i") || isOption(argument, "-c"); });
}
