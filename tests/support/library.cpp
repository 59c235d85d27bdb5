#include "tests/support/library.h"

#include "core/device_factory.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

#include <stdexcept>

namespace Testing {

using namespace Interface::Vocabulary;

namespace {

Core::OperationPtr findPrototype(std::string_view type, std::string_view operation)
{
    if (const Core::OperationRegistry* registry = FindDeviceTypeName(type)) {
        for (const Core::OperationPtr& prototype : registry->Prototypes()) {
            if (prototype->name() == operation)
                return prototype;
        }
    }
    return nullptr;
}

} // namespace

void LibraryTest::start(Sim::Machine newMachine)
{
    install(std::move(newMachine));
    EnableAllOperations();
    reenumerate();
    clearCommands();
}

void LibraryTest::reenumerate()
{
    root().Reenumerate();
}

Core::Device& LibraryTest::root()
{
    const Core::DevicePtr top = Core::DeviceFactory::GetRoot();
    if (!top)
        throw std::logic_error("the library has not been started");
    return *top;
}

Schema::ArrayController& LibraryTest::controller(std::size_t index)
{
    return device<Schema::ArrayController>(index);
}

Schema::Array& LibraryTest::array(std::size_t index)
{
    return device<Schema::Array>(index);
}

Schema::LogicalDrive& LibraryTest::logicalDrive(unsigned number)
{
    return deviceWith<Schema::LogicalDrive>({{ATTR_NAME_DRIVE_NUMBER, std::to_string(number)}});
}

Schema::PhysicalDrive& LibraryTest::physicalDrive(unsigned number)
{
    return deviceWith<Schema::PhysicalDrive>({{ATTR_NAME_DEVICE_NUMBER, std::to_string(number)}});
}

Core::OperationReturn LibraryTest::perform(Core::Device& target, std::string_view operation, const Arguments& arguments)
{
    offer(target, operation);
    return Core::performByName(target, operation, arguments);
}

Core::FilterReturn LibraryTest::availability(Core::Device& target, std::string_view operation)
{
    return offer(target, operation)->availability(target);
}

Core::CapabilityPtr LibraryTest::capability(Core::Device& target, std::string_view operation)
{
    return offer(target, operation)->capability(target);
}

Core::Device& LibraryTest::find(std::string_view type, Core::Criteria criteria, std::size_t index)
{
    const Core::DeviceList found = Core::findDescendants(root(), type, criteria);
    if (index >= found.size())
        throw std::out_of_range("the tree has " + std::to_string(found.size()) + " such " + std::string(type));
    return *m_handedOut.emplace_back(*std::next(found.begin(), static_cast<std::ptrdiff_t>(index)));
}

Core::OperationPtr LibraryTest::offer(Core::Device& target, std::string_view operation)
{
    const std::string type =
        target.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) ? ATTR_VALUE_TYPE_PHYSICAL_DRIVE : target.GetType();
    if (!findPrototype(type, operation)) {
        if (!EnableOperationForDeviceType(type, operation))
            throw std::logic_error(std::string(operation) + " is not registered for " + type);
        reenumerate();
    }
    return findPrototype(type, operation);
}

} // namespace Testing
