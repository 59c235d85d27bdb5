// Reads large scripts that hold nothing but what the secret-keyword scan has to look through, and prints the best of a
// few readings of each: about 10 MB of comment lines in the ini form, and one element of about 10 MB in the XML form;
// then the shapes that cost the join across cuts the most: a line end after every byte, lines of only the first word of
// a secret keyword, thousands of comment lines between the halves of a keyword, each of whose ends may begin one,
// comment lines of the two signs in turn after the start of one, and thousands of comment lines none like another that
// each end in the start of one, carried over a plain line into thousands more, and blocks of such lines that end in the
// starts of varied keywords, carried into comment lines of the two signs in turn; and one XML element whose text holds
// a comment, a processing instruction or a character-data section on each line, in turn, each within a secret keyword,
// at 1, 4 and 16 MB, beside a text of the same size without them; and statements that each a closing tag of another
// name ends, which closes nothing open, at 1, 4 and 16 MB.
// A benchmark, not a test: it judges nothing. Reading must stay linear in the length of a script.

#include "script/errors/error_collector.h"
#include "script/reader/input_file_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

constexpr std::size_t kScriptSize = std::size_t{10} * 1000 * 1000;
constexpr int kReadings = 3;

const std::string kHead = "Action= Reconfigure\nMethod= Custom\nController= Slot 1\n";

/// Every letter that a secret keyword begins with, and the opening of one, so the scan cannot skip ahead.
const std::string kCommentLine = "; Encryption settings of the controller in Cabinet 12, row E = none\n";
const std::string kElementLine = "Encrypting controller in Cabinet 12, row E, Encryption Passphrase kept apart\n";

std::string repeated(const std::string& line, std::size_t size)
{
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

std::string iniScript()
{
    return kHead + repeated(kCommentLine, kScriptSize);
}

/// A line end after every byte, the letters of the first words of the secret keywords, which never make one.
std::string oneByteLines()
{
    std::string lines;
    for (const char letter : std::string_view("EncryptionController"))
        lines += std::string{letter, '\n'};
    return kHead + repeated(lines, kScriptSize);
}

/// Lines that may each be a secret keyword that an editor broke in two.
std::string firstWordLines()
{
    return kHead + repeated("Encryption\nController\n", kScriptSize);
}

/// The halves of a secret keyword with many comment lines between them, none like another, the end of each of which
/// may begin one.
std::string commentsBetweenHalves()
{
    constexpr int kComments = 5000;
    std::string block = "EncryptionPass\n";
    for (int comment = 0; comment < kComments; ++comment)
        block += "; shelf " + std::to_string(comment) + " of the Encryption\n";
    block += "wordQv3= 1\n";
    return kHead + repeated(block, kScriptSize);
}

/// The start of a secret keyword, then comment lines of the two signs in turn: each sign may be its typo.
std::string commentSignsInTurn()
{
    constexpr int kComments = 20000;
    std::string text = kHead + "Raid= 5 Encr\n";
    for (int comment = 0; comment < kComments; ++comment)
        text += comment % 2 == 0 ? ";\n" : "/\n";
    return text;
}

/// Comment lines none like another, each ending in the start of a secret keyword, then a plain line that each of
/// them may run on across, then comment lines at each of which all of those ends are asked.
std::string distinctCommentEnds()
{
    constexpr int kComments = 20000;
    std::string text = kHead;
    for (int comment = 0; comment < kComments; ++comment)
        text += "; " + std::to_string(comment) + " Encr\n";
    text += "x\n";
    for (int comment = 0; comment < kComments; ++comment)
        text += ";\n";
    return text;
}

/// Blocks of comment lines none like another, each ending in the start of a different secret keyword, then a plain
/// line that each of them may run on across, then comment lines of the two signs in turn, at each of which all of those
/// ends are asked and each sign may be the typo.
std::string variedCommentEnds()
{
    constexpr int kComments = 2000;
    constexpr std::string_view kStarts[] = {"Encr",           "Contr",         "EncryptionPa", "ControllerPass",
                                            "EncryptionMast", "EncryptionCry", "EncryptionUs", "EncryptionReco",
                                            "EncryptionImp",  "EncryptionCle", "Co",           "ControllerPasswordUn"};
    std::string text = kHead;
    for (int round = 0; text.size() < kScriptSize; ++round) {
        for (int comment = 0; comment < kComments; ++comment) {
            text += "; " + std::to_string(round * kComments + comment) + " ";
            text += kStarts[static_cast<std::size_t>(comment) % std::size(kStarts)];
            text += '\n';
        }
        text += "x\n";
        for (int comment = 0; comment < kComments; ++comment)
            text += comment % 2 == 0 ? ";\n" : "/\n";
    }
    return text;
}

/// A script whose ChassisName element holds `line` over and over, `size` bytes or so.
std::string xmlScriptOf(const std::string& line, std::size_t size)
{
    return "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Reconfigure</Action>\n<Method>Custom</Method>\n"
           "<Controller ID=\"Slot 1\">\n<ChassisName>" +
           repeated(line, size) + "</ChassisName>\n</Controller>\n</Config.document>\n";
}

std::string xmlScript()
{
    return xmlScriptOf(kElementLine, kScriptSize);
}

/// Lines of an element's text that a comment, a processing instruction or a character-data section cuts in turn, one a
/// line, each within the first words of a secret keyword; and the same lines without them.
const std::string kCutElementLines =
    "Encr<!-- c -->ypting controller in Cabinet 12, row E, Encryption Passphrase kept Controller\n"
    "Encrypting controller in Cabinet 12, row E, Encryption Pass<?pi x?>phrase kept Controller\n"
    "Encrypting controller in Cabinet 12, row E, Encryption Passphrase kept <![CDATA[Contr]]>oller\n";
const std::string kUncutElementLine =
    "Encrypting controller in Cabinet 12, row E, Encryption Passphrase kept Controller\n";

/// A script of `size` bytes or so, whose element's text is cut on each line; and one of that size without the cuts.
std::string cutElement(std::size_t size)
{
    return xmlScriptOf(kCutElementLines, size);
}

std::string uncutElement(std::size_t size)
{
    return xmlScriptOf(kUncutElementLine, size);
}

/// A script of `size` bytes or so of statements that each a closing tag of another name ends, which no element has
/// open: every element is left open below the ones before it.
std::string strayClosings(std::size_t size)
{
    return "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Reconfigure</Action>\n<Method>Custom</Method>\n"
           "<Controller ID=\"Slot 1\">\n" +
           repeated("<Raid>1</Rain>\n", size) + "</Controller>\n</Config.document>\n";
}

constexpr std::size_t kMegabyte = std::size_t{1000} * 1000;

/// The best of a few readings, in seconds.
double bestReading(const std::filesystem::path& file, const std::filesystem::path& errorFile, bool expectsOk)
{
    double best = 0;
    for (int reading = 0; reading < kReadings; ++reading) {
        CError errors(errorFile.string());
        const auto start = std::chrono::steady_clock::now();
        const InputFileReader reader(file.string(), false, errors);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!reader.readOk() && expectsOk)
            std::fprintf(stderr, "%s was not read as a script\n", file.c_str());
        best = reading == 0 ? took.count() : std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "vxqdm-bench-reading.XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return EXIT_FAILURE;
    }
    const std::filesystem::path scratch(folder);

    const struct {
        const char* name;
        const char* file;
        std::string text;
        bool isAScript = true;
    } scripts[] = {
        {"ini of comment lines", "comments.ini", iniScript()},
        {"one XML element", "element.xml", xmlScript()},
        {"ini of one byte a line", "bytes.ini", oneByteLines()},
        {"ini of first words alone", "words.ini", firstWordLines()},
        {"ini of comments between halves", "halves.ini", commentsBetweenHalves(), false},
        {"ini of comment signs in turn", "signs.ini", commentSignsInTurn(), false},
        {"ini of distinct comment ends", "ends.ini", distinctCommentEnds(), false},
        {"ini of varied comment ends and both signs", "varied.ini", variedCommentEnds(), false},
        {"XML element cut by comments, instructions and character data", "cut-1.xml", cutElement(kMegabyte)},
        {"XML element cut by comments, instructions and character data", "cut-4.xml", cutElement(4 * kMegabyte)},
        {"XML element cut by comments, instructions and character data", "cut-16.xml", cutElement(16 * kMegabyte)},
        {"XML element of the same lines without them", "uncut-1.xml", uncutElement(kMegabyte)},
        {"XML element of the same lines without them", "uncut-4.xml", uncutElement(4 * kMegabyte)},
        {"XML element of the same lines without them", "uncut-16.xml", uncutElement(16 * kMegabyte)},
        {"XML statements closed by tags that close nothing open", "stray-1.xml", strayClosings(kMegabyte), false},
        {"XML statements closed by tags that close nothing open", "stray-4.xml", strayClosings(4 * kMegabyte), false},
        {"XML statements closed by tags that close nothing open", "stray-16.xml", strayClosings(16 * kMegabyte), false},
    };
    std::puts("| script | MB | best seconds of 3 |");
    std::puts("|---|---|---|");
    for (const auto& script : scripts) {
        const std::filesystem::path file = scratch / script.file;
        std::ofstream(file, std::ios::binary) << script.text;
        std::printf("| %s | %.1f | %.3f |\n", script.name, static_cast<double>(script.text.size()) / 1e6,
                    bestReading(file, scratch / "error.ini", script.isAScript));
    }

    std::error_code ignored; // What cannot be removed stays in the temporary directory.
    std::filesystem::remove_all(scratch, ignored);
    return EXIT_SUCCESS;
}
