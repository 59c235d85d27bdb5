#pragma once

#include "core/device_operation.h"
#include "core/device_queries.h"
#include "schema/visitors.h"
#include "tests/support/results.h"
#include "tests/support/simulated_server.h"

namespace Testing {

/// A test of operations: the whole device library, on a simulated server.
///
/// A device that is asked for and does not exist throws, which fails the test. A reference to a device stays valid
/// until the test ends, even if the device leaves the tree.
class LibraryTest : public SimulatedServerTest {
public:
    using Arguments = Core::DeviceOperation::ArgumentList;

    /// Installs the machine, enables all that the library's tables name, discovers the tree, and empties the log.
    void start(Sim::Machine newMachine);
    void start(std::string_view json) { start(machineFrom(json)); }

    /// Reads the whole tree again, as a caller does after a write.
    void reenumerate();

    /// The nth device of a class, in tree order; with criteria, the first that has those attributes.
    template <typename DeviceType>
    DeviceType& device(std::size_t index = 0)
    {
        return dynamic_cast<DeviceType&>(find(DeviceType::kType, {}, index));
    }

    template <typename DeviceType>
    DeviceType& deviceWith(Core::Criteria criteria)
    {
        return dynamic_cast<DeviceType&>(find(DeviceType::kType, criteria, 0));
    }

    template <typename DeviceType>
    Core::Devices<DeviceType> all()
    {
        return Core::descendants<DeviceType>(root());
    }

    Core::Device& root();
    Schema::ArrayController& controller(std::size_t index = 0);
    Schema::Array& array(std::size_t index = 0);

    // By their numbers on the wire, on the first controller that has one.
    Schema::LogicalDrive& logicalDrive(unsigned number = 0);
    Schema::PhysicalDrive& physicalDrive(unsigned number = 0);

    // These three first enable an operation that is only registered, and then reenumerate.

    /// An operation that is not available fails, with the attributes of its refusal. The arguments are not completed.
    Core::OperationReturn perform(Core::Device& target, std::string_view operation, const Arguments& arguments = {});

    /// What the operation's filter says now.
    Core::FilterReturn availability(Core::Device& target, std::string_view operation);
    Core::CapabilityPtr capability(Core::Device& target, std::string_view operation);

private:
    Core::Device& find(std::string_view type, Core::Criteria criteria, std::size_t index);
    Core::OperationPtr offer(Core::Device& target, std::string_view operation);

    Core::DeviceList m_handedOut;
};

} // namespace Testing
