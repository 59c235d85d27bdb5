#pragma once

#include <cstdint>
#include <string>

/// One drive's erase in 16 bits: what a caller asks for, and what a controller reports.
class EraseWord {
public:
    /// As reported. In a request to a controller these bits are the action, and 0 asks for nothing.
    enum class State : std::uint8_t { None, Queued, Erasing, Completed, Failed, Aborted };

    enum class Pattern : std::uint8_t {
        Pattern1,
        Pattern2,
        Pattern3,
        Pattern4,
        RestrictedSanitize,
        UnrestrictedSanitize, ///< If it fails, the drive may be returned to use without another.
        Unmap,
        Unnamed,
    };

    /// Of the two sanitize patterns.
    enum class Method : std::uint8_t { CryptoScramble, BlockErase, Overwrite, Unnamed };

    constexpr explicit EraseWord(std::uint16_t bits) : m_bits(bits) {}

    static constexpr EraseWord start(Pattern pattern, Method method = {})
    {
        return EraseWord(static_cast<unsigned>(pattern) << 5 | static_cast<unsigned>(method) << 3 | kStart);
    }

    /// Also returns a drive whose erase has completed to use.
    static constexpr EraseWord stop() { return EraseWord(kStop); }

    /// The form that a start takes for a logical drive.
    constexpr EraseWord forLogicalDrive() const { return EraseWord(m_bits | kLogicalDrive); }

    constexpr std::uint16_t bits() const { return m_bits; }
    constexpr State state() const { return static_cast<State>(m_bits & 0x07); }
    constexpr Method method() const { return static_cast<Method>(m_bits >> 3 & 0x03); }
    constexpr Pattern pattern() const { return static_cast<Pattern>(m_bits >> 5 & 0x07); }
    constexpr std::uint16_t percentComplete() const { return m_bits >> 8 & 0x7F; }

    constexpr bool isSanitize() const
    {
        return pattern() == Pattern::RestrictedSanitize || pattern() == Pattern::UnrestrictedSanitize;
    }

private:
    static constexpr std::uint16_t kStart = 0x0001;
    static constexpr std::uint16_t kStop = 0x0002;
    static constexpr std::uint16_t kLogicalDrive = 0x8000;

    std::uint16_t m_bits;
};

/// How the erase of a physical drive stands, as attribute values. A text is empty where nothing is known.
struct EraseProgress {
    std::string status{};      ///< Of ATTR_NAME_STATUS.
    std::string eraseStatus{}; ///< Of ATTR_NAME_ERASE_STATUS.
    std::string pattern{};     ///< Of ATTR_NAME_ERASE_PATTERN.
    std::uint16_t percent = 0;
};

/// What a controller's report on a physical drive means. A state without a name counts as erasing.
EraseProgress eraseProgressOf(EraseWord reported);
