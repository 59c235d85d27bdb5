#include "script/support/texts.h"

#include "common/containers.h"
#include "common/numbers.h"
#include "common/streams/input_stream.h"
#include "common/text.h"

#include <cctype>

bool fileExists(const std::string& path)
{
    return Common::InputStreamFromFile(path).isOpen();
}

bool hasXmlExtension(std::string_view fileName)
{
    constexpr std::string_view kExtension = ".XML";
    return fileName.size() > kExtension.size() && ToUpper(fileName).ends_with(kExtension);
}

std::string toTitleCase(std::string_view text)
{
    std::string title = ToLower(text);
    bool startsWord = true;
    for (char& character : title) {
        if (startsWord)
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        startsWord = character == ' ';
    }
    return title;
}

bool isNumber(std::string_view text)
{
    return Common::isDecimal(Trim(text));
}

std::string joinWithCommas(const TextList& list)
{
    return Common::join(list, ",");
}

TextList splitString(std::string_view text, std::string_view separator)
{
    TextList pieces = Common::split(text, separator);
    for (std::string& piece : pieces)
        piece = Trim(piece);
    return pieces;
}

bool listContains(const TextList& list, std::string_view text)
{
    return Common::contains(list, text);
}

TextList listDifference(const TextList& first, const TextList& second)
{
    TextList difference = second;
    std::erase_if(difference, [&](const std::string& element) { return listContains(first, element); });
    return difference;
}

bool hasSameElements(const TextList& first, const TextList& second)
{
    return first.size() == second.size() && listDifference(second, first).empty();
}

bool containsAllOf(const TextList& list, const TextList& wanted)
{
    return !list.empty() && listDifference(list, wanted).empty();
}
