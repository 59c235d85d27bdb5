#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace VXZRTCOMMON {

/// Turns keys (vocabulary terms, and those of strings/keys.h) into the texts that a user reads.
class StringMapper {
public:
    using Table = std::map<std::string_view, std::string_view>;
    using Arguments = std::array<std::string_view, 10>;

    virtual ~StringMapper() = default;

    /// The text of a key, which may be empty. A key without a row stands for itself.
    virtual std::string getString(std::string_view key) const = 0;

    /// The same with its placeholders filled: "<1SlotNumber>" becomes argument 1, whatever word follows the digit.
    virtual std::string formatString(std::string_view key, const Arguments& arguments) const = 0;

    // Every row, in key order.
    virtual Table::const_iterator begin() const = 0;
    virtual Table::const_iterator end() const = 0;
};

} // namespace VXZRTCOMMON

/// The built-in English catalogue, with the marketing name of every known controller model.
class CLIStringMapper : public VXZRTCOMMON::StringMapper {
public:
    std::string getString(std::string_view key) const override;
    std::string formatString(std::string_view key, const Arguments& arguments) const override;
    Table::const_iterator begin() const override;
    Table::const_iterator end() const override;
};

using StringMapperPtr = std::shared_ptr<const VXZRTCOMMON::StringMapper>;

const StringMapperPtr& defaultStringMapper();

/// The default mapper's text for a key.
std::string getDisplayString(std::string_view key);
