#pragma once

// Devices and operations whose answers a test dictates, for the refusals and trees that no real operation produces.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/errors/error_collector.h"

#include <functional>

namespace Testing {

class StandInOperation final : public Core::DeviceOperation {
public:
    explicit StandInOperation(const char* operationName) : DeviceOperation(Core::Phase::kUsual), m_name(operationName)
    {}

    Core::FilterReturn availability(Core::Device&) const override { return filterResult; }

    Core::OperationReturn visit(Core::Device&) override
    {
        std::vector<std::string>& run = runs.emplace_back();
        for (const Argument& argument : arguments())
            run.insert(run.end(), {argument.name, argument.value.toString()});
        return result;
    }

    Core::FilterReturn filterResult;
    Core::OperationReturn result;
    std::function<void(Core::Capability& root)> describe = [](Core::Capability&) {};

    /// The arguments of each run: name, value, name, value and so on.
    std::vector<std::vector<std::string>> runs;

private:
    const char* pNameImpl() const override { return m_name; }
    Core::OperationKind pKindImpl() const override { return Core::OperationKind::Write; }
    void describeArguments(Core::Device&, Core::Capability& root) override { describe(root); }

    const char* m_name;
};

class StandInDevice final : public Core::DeviceComposite {
public:
    using Values = std::vector<std::pair<const char*, std::string>>;

    StandInDevice() = default;
    StandInDevice(const StandInDevice&) = default;

    static std::shared_ptr<StandInDevice> make(const char* type, const Values& values = {})
    {
        auto device = std::make_shared<StandInDevice>();
        device->SetAttribute(Interface::Vocabulary::ATTR_NAME_TYPE, type);
        for (const auto& [name, value] : values)
            device->SetAttribute(name, value);
        return device;
    }

    std::shared_ptr<StandInDevice> addChild(const char* type, const Values& values = {})
    {
        auto child = make(type, values);
        AddDevice(child);
        return child;
    }

    StandInOperation& offer(const char* name, Core::FilterReturn availability = {})
    {
        const auto operation = std::make_shared<StandInOperation>(name);
        operation->filterResult = std::move(availability);
        m_prototypes.push_back(operation);
        RebuildOperations();
        return *operation;
    }

    bool IsSame(const Core::Device* other) const override { return other == this; }
    Core::DevicePtr GetSelf() const override { return GetOwner(); }
    Core::DevicePtr Clone() const override { return std::make_shared<StandInDevice>(*this); }
    void RestoreFrom(const Core::Device& copy) override { *this = dynamic_cast<const StandInDevice&>(copy); }
    Core::OperationReturn Accept(Core::VisitorDevice&) override { return Core::notReachable(); }

private:
    /// Only RestoreFrom assigns a device.
    StandInDevice& operator=(const StandInDevice&) = default;

    std::string BuildUniqueId() const override { return GetType(); }
    const Core::OperationList& Prototypes() const override { return m_prototypes; }

    Core::OperationList m_prototypes;
};

/// A collector whose file goes nowhere.
struct CollectedErrors : CError {
    CollectedErrors() : CError("/dev/null") {}

    /// "code[detail]" for each entry, with "warning " before that of a warning.
    std::string summary() const
    {
        std::string text;
        for (const errorInstance& entry : entries())
            text += (entry.isError ? "" : "warning ") + std::to_string(entry.code) + "[" + entry.detail + "]";
        return text;
    }
};

} // namespace Testing
