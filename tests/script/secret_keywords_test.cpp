#include "script/language/secret_keywords.h"

#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

/// `text` without the blanks that the reader trims, at its start and, with `atTheEnd`, at its end too.
std::string trimmed(const std::string& text, bool atTheEnd)
{
    const auto first = std::ranges::find_if_not(text, IsTrimmable);
    const auto last =
        atTheEnd ? std::find_if_not(text.rbegin(), std::reverse_iterator(first), IsTrimmable).base() : text.end();
    return {first, last};
}

// The join passes most cuts at the first bytes of the next piece, without a search; where it does, it must say what the
// search of the joined text says. The texts are secret keywords, a keyword without a secret around one and first words
// alone, each mistyped at most once, with blanks, signs and characters of several bytes between them, cut at random
// places.
TEST(TextAcrossCuts, SaysWhatASearchOfTheJoinedTextSays)
{
    const std::vector<std::string> words = {"ControllerPassword",
                                            "ControllerPasswordUnlock",
                                            "EncryptionPassword",
                                            "EncryptionCryptoPasswordSet",
                                            "EncryptionUserPasswordSet",
                                            "EncryptionRecoveryAnswer",
                                            "EncryptionMasterKey",
                                            "EncryptionImportForeignMasterKey",
                                            "EncryptionClearConfig",
                                            "ControllerPasswordMode",
                                            "Encryption",
                                            "Controller"};
    const std::vector<std::string> odd = {"\xE2\x80\x8B",
                                          "\xC3\xA9",
                                          "\xF0\x9F\x98\x80",
                                          "\xFF",
                                          " ",
                                          "\t",
                                          "\f",
                                          std::string(1, '\0'),
                                          "_",
                                          "=",
                                          "x",
                                          "e",
                                          "C"};
    std::mt19937 random(4711);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    const auto mistyped = [&](std::string word) {
        const std::size_t at = below(word.size());
        switch (below(5)) {
        case 0:
            return word.erase(at, 1);
        case 1:
            return word.insert(at, odd[below(odd.size())]);
        case 2:
            return word.replace(at, 1, odd[below(odd.size())]);
        case 3:
            if (at + 1 < word.size())
                std::swap(word[at], word[at + 1]);
            return word;
        default:
            return word;
        }
    };

    int cuts = 0;
    int crossings = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t count = 1 + below(3); count > 0; --count)
            text += (below(3) == 0 ? odd[below(odd.size())] : "") + mistyped(words[below(words.size())]);

        TextAcrossCuts join;
        std::string joined;
        for (std::size_t at = 0; at < text.size();) {
            const std::string piece = text.substr(at, 1 + below(below(2) == 0 ? 4 : 30));
            at += piece.size();
            if (!joined.empty() && !trimmed(piece, false).empty()) {
                const bool searched = secretKeywordAcrossACut(joined, trimmed(piece, false), false).has_value();
                EXPECT_EQ(join.runsInto(piece), searched) << testing::PrintToString(joined + "|" + piece);
                ++cuts;
                crossings += searched ? 1 : 0;
            }
            join.add(piece);
            joined += trimmed(piece, true);
        }
    }
    // Both edges were tried, many times.
    EXPECT_GT(crossings, cuts / 10);
    EXPECT_LT(crossings, cuts - cuts / 10);
}

} // namespace
