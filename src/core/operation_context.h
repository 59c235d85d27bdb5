#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Core {

/// What a reenumeration shares with the operations that it performs. Under ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID it
/// holds the unique identifier of the device at which the run started.
class OperationContext {
public:
    enum class Stage { None, TopDown, BottomUp };

    explicit OperationContext(Stage stage) : m_stage(stage) {}

    void SetStage(Stage stage) { m_stage = stage; }
    bool IsBottomUp() const { return m_stage == Stage::BottomUp; }
    bool IsReenumerating() const { return m_stage != Stage::None; }

    bool HasValue(std::string_view key) const { return m_values.contains(key); }

    /// Empty when absent.
    std::string GetValue(std::string_view key) const;
    void SetValue(std::string_view key, std::string value);

private:
    Stage m_stage;
    std::map<std::string, std::string, std::less<>> m_values;
};

using ContextPtr = std::shared_ptr<const OperationContext>;

/// What an operation holds between runs: top-down, without values.
const ContextPtr& defaultOperationContext();

} // namespace Core
