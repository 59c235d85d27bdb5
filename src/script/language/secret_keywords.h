#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the errors of a mistyped script may show of it. The value of a secret keyword (a password, a recovery answer, a
// master key) is never shown, and a mistyped line or the line after it may hold such a value where no value is
// expected: after a second statement on one line, after a keyword ended by a stray sign, or as the rest of a value that
// an editor broke in two.
//
// One rule decides it. A text is a keyword mistyped at most once when it is the keyword in any letter case, or the
// keyword with one character left out, added or changed, or two neighbouring ones swapped; a character is one UTF-8
// character however many bytes it takes (a byte that begins none is one), so a blank, a sign or an invisible U+200B in
// a keyword is one added character. What may hold a secret is a stretch of a text, from any place in it, that is a
// secret keyword mistyped at most once: whatever the stretch is glued to before it, a key glued to the line before by a
// lone carriage return is still a key. A stretch that lies inside a longer keyword that holds no secret, written right
// (CONTROLLERPASSWORD in CONTROLLERPASSWORDMODE), is none. Where one is found, a text is shown up to the end of it, the
// first one: a secret keyword written right up to its end, one mistyped up to the end of the shortest stretch there.

/// Whether `text` names a secret keyword anywhere, written right in any letter case. A longer keyword that begins with
/// one (CONTROLLERPASSWORDMODE) is not a secret keyword.
[[nodiscard]] bool namesSecretKeyword(std::string_view text);

/// Whether `text` holds a secret keyword mistyped at most once, anywhere.
[[nodiscard]] bool holdsSecretKeyword(std::string_view text);

/// Whether `text` holds a secret keyword mistyped at most once as a statement would: followed, after any blanks, by an
/// equals sign. A free text may name one otherwise, as a recovery question may ask where a password is kept.
[[nodiscard]] bool holdsSecretStatement(std::string_view text);

/// Where in `after` a secret keyword mistyped at most once ends that begins in `before` and runs on into `after` across
/// a cut that no character marks: the equals sign between a statement's key and its value, with the blanks around it
/// that the reader trims from both (`Encryption= Pssword= Qv3` is the key ENCRYPTION and the value `Pssword= Qv3`), or
/// an XML element's name and its text (`<Encryption>Pasword= Qv3`). The two are joined as the pieces of a text across
/// cuts are, so the typo may lie anywhere in the keyword. With `asAStatement`, only one that an equals sign follows, as
/// in `holdsSecretStatement`: a free text may begin with a secret keyword. None when no such keyword crosses the cut.
[[nodiscard]] std::optional<std::size_t> secretKeywordAcross(std::string_view before, std::string_view after,
                                                             bool asAStatement);

/// `text` up to the end of the first secret keyword mistyped at most once in it, or up to the name of a variable that
/// it defines (`5 $PW` of `5 $PW= QV3`, whose value a secret keyword may take later), whichever comes first; the whole
/// of it when it holds neither. This is all that any text of a run shows of a value that may hold a secret.
[[nodiscard]] std::string_view upToSecretKeyword(std::string_view text);

/// What the errors may show of a key that is no keyword, and whether it may hold a secret.
struct UnknownKey {
    /// The whole key, or the key up to the end of the first secret keyword mistyped at most once in it.
    std::string_view shown;
    /// Whether what follows the key, and the statement after it, may be a secret.
    bool mayHoldASecret = false;
};

/// A key that is a whole keyword mistyped at most once is a typo of it: named whole where every keyword that it is a
/// typo of holds no secret, even where the typo spares a secret keyword inside it (CONTROLLERPASSWORDMODX), and held
/// back otherwise. Any other key is held back where it holds a secret keyword mistyped at most once, and named whole
/// otherwise.
[[nodiscard]] UnknownKey readUnknownKey(std::string_view key);

/// Whether `key`, all of it, is a keyword without a secret mistyped at most once, and no secret keyword mistyped: a
/// statement of its own, as the rest of a secret keyword that a line end cut is not.
[[nodiscard]] bool isATypoOfAPlainKeywordOnly(std::string_view key);

/// Whether `key`, all of it but blanks around it, is the first word of a secret keyword, written right or mistyped at
/// most once (ENCRYPTION, ENCRPYTION, CONTROLER). On a line of its own, without a value, it may be a secret keyword
/// that an editor broke in two: the rest of it, and the secret, on the next line.
[[nodiscard]] bool isAFirstWordAlone(std::string_view key);

/// The end of a text that the script cuts into pieces: its lines, or the tags and texts of an XML document. An editor
/// may cut a secret keyword anywhere, so the pieces are joined as one text, the cuts and the blanks around them left
/// out (the blanks that the reader trims from a key): a line end, the blank and comment lines between, the end of a
/// tag, a closing tag. Only the end of what came before is kept, as much as a secret keyword that begins there could
/// take, and the places in it that may still begin one.
class TextAcrossCuts {
public:
    /// Whether a secret keyword mistyped at most once runs from the end of the pieces so far into the start of
    /// `piece`, taking at least a character of each, or is written right where they end, so that `piece` glues a
    /// character to it (`ControllerPassword` and then `_Qv3`). One that lies in `piece` alone is no concern of the cut.
    /// With `asAStatement`, only one that an equals sign follows, as in `holdsSecretStatement`.
    [[nodiscard]] bool runsInto(std::string_view piece, bool asAStatement = false) const
    {
        return endInto(piece, asAStatement).has_value();
    }

    /// Where in `piece`, past the blanks that begin it, the first keyword that `runsInto` finds ends: every text of a
    /// run that shows `piece` stops there. 0 for one written right where the pieces so far end. None where none runs
    /// into it.
    [[nodiscard]] std::optional<std::size_t> endInto(std::string_view piece, bool asAStatement = false) const;

    /// `piece` comes next.
    void add(std::string_view piece);

    /// What comes next does not follow what came before.
    void clear();

    /// Whether anything that came before may begin a secret keyword that runs on into what comes next.
    [[nodiscard]] bool mayRunOn() const;

    /// Whether, with `piece` added, something before it may begin a secret keyword that runs on across it into what
    /// comes next: never across a piece as long as any keyword, which then ends alike whatever came before it.
    [[nodiscard]] bool mayRunOnAcross(std::string_view piece) const;

    /// A set of bytes, a bit each.
    using Bytes = std::bitset<256>;

    /// The bytes with which a next piece, past its blanks, may begin where a keyword runs on from this end into it or
    /// across it: `runsInto` and `mayRunOnAcross` hold for no piece that begins with another. So a reader that keeps
    /// many ends asks none of them about a piece that begins with none of their bytes.
    [[nodiscard]] Bytes goesOnWith() const;

    /// The byte with which `piece` begins past its blanks; none for a piece of blanks alone.
    [[nodiscard]] static std::optional<unsigned char> startOf(std::string_view piece);

    /// Whether a piece that begins with `start` may be one that an end goes on into whose bytes are `bytes`.
    [[nodiscard]] static bool mayGoOnInto(const Bytes& bytes, std::optional<unsigned char> start)
    {
        return !start || bytes[*start];
    }

    /// Whether the two ends answer alike whatever comes next: every keyword that may run on from them is as far on in
    /// both (the same state), and the search that has the last word reads the same bytes of both, as it tells them
    /// apart. So the ends of lines that differ only before every keyword that may run on from them, or only in letter
    /// case, signs or digits, are the same, however many there are.
    bool operator==(const TextAcrossCuts& other) const;

    /// Equal for ends that are the same by `==`.
    [[nodiscard]] std::size_t hash() const;

private:
    /// How far each secret keyword that began near the end may have got, in the states that the reading of every text
    /// shares; `m_identity` tells whether they are those of the automaton of this thread.
    std::uint32_t stateOfTheEnd() const;
    std::uint32_t stateOf(std::string_view text) const;
    /// The bytes at the end that the search of a keyword running on across it reads.
    std::string_view readBack() const;

    static constexpr std::size_t kNotYetRead = ~std::size_t{0};

    std::string m_end;
    mutable std::uint32_t m_state = 0;
    mutable std::uint64_t m_identity = 0;
    mutable std::size_t m_readBack = kNotYetRead;
};
