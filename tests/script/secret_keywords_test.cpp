#include "script/language/secret_keywords.h"

#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

/// Secret keywords, a keyword without a secret around one and first words alone, and what may stand between them or
/// be a typo in them: blanks, signs and characters of several bytes.
const std::vector<std::string> kWords = {
    "ControllerPassword",        "ControllerPasswordUnlock", "EncryptionPassword",  "EncryptionCryptoPasswordSet",
    "EncryptionUserPasswordSet", "EncryptionRecoveryAnswer", "EncryptionMasterKey", "EncryptionImportForeignMasterKey",
    "EncryptionClearConfig",     "ControllerPasswordMode",   "Encryption",          "Controller"};
const std::vector<std::string> kOdd = {"\xE2\x80\x8B",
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

/// Texts drawn at random, the same on every run.
struct RandomTexts {
    std::mt19937 random{4711};

    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(random() % bound); }

    const std::string& odd() { return kOdd[below(kOdd.size())]; }

    /// A word of `kWords` mistyped at most once.
    std::string mistyped()
    {
        std::string word = kWords[below(kWords.size())];
        const std::size_t at = below(word.size());
        switch (below(5)) {
        case 0:
            return word.erase(at, 1);
        case 1:
            return word.insert(at, odd());
        case 2:
            return word.replace(at, 1, odd());
        case 3:
            if (at + 1 < word.size())
                std::swap(word[at], word[at + 1]);
            return word;
        default:
            return word;
        }
    }

    /// `text` in pieces of random lengths, short ones and long ones.
    std::vector<std::string> pieces(const std::string& text)
    {
        std::vector<std::string> cut;
        for (std::size_t at = 0; at < text.size(); at += cut.back().size())
            cut.push_back(text.substr(at, 1 + below(below(2) == 0 ? 4 : 30)));
        return cut;
    }
};

// The join passes most cuts at the first bytes of the next piece, without a search; where it does, it must say what the
// search of the joined text says. The texts are secret keywords, a keyword without a secret around one and first words
// alone, each mistyped at most once, with blanks, signs and characters of several bytes between them, cut at random
// places.
TEST(TextAcrossCuts, SaysWhatASearchOfTheJoinedTextSays)
{
    RandomTexts texts;
    int cuts = 0;
    int crossings = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t count = 1 + texts.below(3); count > 0; --count)
            text += (texts.below(3) == 0 ? texts.odd() : "") + texts.mistyped();

        TextAcrossCuts join;
        std::string joined;
        for (const std::string& piece : texts.pieces(text)) {
            if (!joined.empty() && !trimmed(piece, false).empty()) {
                const bool searched = secretKeywordAcross(joined, trimmed(piece, false), false).has_value();
                EXPECT_EQ(join.runsInto(piece), searched) << testing::PrintToString(joined + "|" + piece);
                // A reader that keeps many ends asks none of them about a piece that begins with none of their bytes.
                if (searched || join.mayRunOnAcross(piece)) {
                    EXPECT_TRUE(TextAcrossCuts::mayGoOnInto(join.goesOnWith(), TextAcrossCuts::startOf(piece)))
                        << testing::PrintToString(joined + "|" + piece);
                }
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

/// `text` as prose may write it otherwise: a letter in the other case, another sign or digit, another byte past ASCII.
std::string respelled(RandomTexts& texts, std::string text)
{
    static const std::string kSigns = std::string(" \t_=;/.-0123456789\x80\xA9\xBF\xC3\xE2\xF0\xFF") + '\0';
    for (char& c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            c = texts.below(2) == 0 ? static_cast<char>(c ^ 0x20) : c;
        } else if (texts.below(2) == 0) {
            c = kSigns[texts.below(kSigns.size())];
        }
    }
    return text;
}

// The reader keeps each end once of those that `==` takes for the same, so two such must answer alike whatever comes
// next, in every way that it asks them: a secret would show where one of them finds a keyword that the other misses.
// The ends are unlike lines of prose before the start of a keyword, mistyped at most once and written as prose may;
// what comes next is the rest of it, or of another, in pieces.
TEST(TextAcrossCuts, EndsThatAreTheSameAnswerAlikeWhateverComesNext)
{
    RandomTexts texts;
    const auto prose = [&] {
        std::string line;
        for (std::size_t count = texts.below(4); count > 0; --count) {
            switch (texts.below(4)) {
            case 0:
                line += "; shelf " + std::to_string(texts.below(100)) + " ";
                break;
            case 1:
                line += texts.odd();
                break;
            case 2: {
                const std::string word = texts.mistyped();
                line += word.substr(0, texts.below(word.size() + 1));
                break;
            }
            default:
                line += texts.mistyped() + " ";
            }
        }
        return line;
    };
    const auto endOf = [&](const std::string& text) {
        TextAcrossCuts end;
        for (const std::string& piece : texts.pieces(text))
            end.add(piece);
        return end;
    };

    int sameButUnlike = 0;
    int crossings = 0;
    for (int round = 0; round < 20000; ++round) {
        // Where none of the keyword stands at the end, what comes next is all of it, glued to the end.
        const std::string word = texts.mistyped();
        const std::size_t cut = texts.below(word.size());
        const std::string head = prose();
        const std::string line = head + word.substr(0, cut);
        const std::string otherLine =
            (texts.below(3) == 0 ? respelled(texts, head) : prose()) + respelled(texts, word.substr(0, cut));
        TextAcrossCuts one = endOf(line);
        TextAcrossCuts other = endOf(otherLine);
        if (!(one == other))
            continue;
        sameButUnlike += line != otherLine ? 1 : 0;
        const std::string shown = testing::PrintToString(line) + " and " + testing::PrintToString(otherLine);
        EXPECT_EQ(one.hash(), other.hash()) << shown;

        std::string next = word.substr(cut) + (texts.below(2) == 0 ? "= Qv3" : texts.odd());
        if (texts.below(3) == 0)
            next += texts.mistyped();
        std::string read;
        for (const std::string& piece : texts.pieces(next)) {
            const bool runsInto = one.runsInto(piece);
            crossings += runsInto ? 1 : 0;
            EXPECT_EQ(runsInto, other.runsInto(piece))
                << shown << " then " << testing::PrintToString(read + "|" + piece);
            EXPECT_EQ(one.endInto(piece), other.endInto(piece)) << shown << " then " << read << "|" << piece;
            EXPECT_EQ(one.endInto(piece, true), other.endInto(piece, true))
                << shown << " then " << read << "|" << piece;
            EXPECT_EQ(one.mayRunOn(), other.mayRunOn()) << shown << " then " << read;
            EXPECT_EQ(one.mayRunOnAcross(piece), other.mayRunOnAcross(piece))
                << shown << " then " << read << "|" << piece;
            one.add(piece);
            other.add(piece);
            read += piece;
        }
    }
    // Many unlike lines left the same end, and both edges were tried.
    EXPECT_GT(sameButUnlike, 1000);
    EXPECT_GT(crossings, 1000);
}

// Lines that differ only where no keyword that may run on from them reaches leave the same end, however many there are.
TEST(TextAcrossCuts, TakesEndsForTheSameWhereNoKeywordReachesWhatTellsThemApart)
{
    const struct {
        const char* one;
        const char* other;
        bool same;
    } cases[] = {
        {"; 17 Encr", "; 18 Encr", true},
        {"; shelf 3 of the Encryption", "; shelf 12 of the encryption", true},
        {"Raid= 5 Encr", "; 9 ENCR", true},
        {"; 17 Encr", "; 17 Encry", false},
        {"; 17 Encr", "; 17 Cont", false},
        // Unlike characters of as many bytes before a keyword's start, or as its typo, which the search tells apart
        // only by their lengths.
        {"; \341\240\200Encr", "; \342\241\201Encr", true},
        {"; E\342\200\213ncryptionPasswo", "; E\343\201\202ncryptionPasswo", true},
        {"; \341\240\200Encr", "; \303\251Encr", false},
        // A character of three bytes as the typo, and three bytes that make none, which the search tells apart.
        {"; E\xE2\x80\x8BncryptionPasswo", "; E\xA9\x80\x8BncryptionPasswo", false},
    };
    for (const auto& [one, other, same] : cases) {
        TextAcrossCuts oneEnd;
        oneEnd.add(one);
        TextAcrossCuts otherEnd;
        otherEnd.add(other);
        EXPECT_EQ(oneEnd == otherEnd, same) << one << " and " << other;
        if (same) {
            EXPECT_EQ(oneEnd.hash(), otherEnd.hash()) << one << " and " << other;
        }
    }
}

} // namespace
