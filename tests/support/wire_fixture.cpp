#include "tests/support/wire_fixture.h"

#include "os/discovery/physical_devices.h"
#include "os/discovery/storage_adapters.h"

using namespace Core::SysMod;

namespace {

constexpr std::string_view kMachine = R"({
    "controllers": [
        {"slot": 1, "driver": "zciss", "drives": [
            {"port": "1I", "box": 1, "bay": 1,
             "interface": "SATA", "blocks": 1000000, "serial": "SERIAL12", "model": "MODEL345"},
            {"kind": "sep", "firmware": "3.10", "elements": {"versions":
                [["9.99"], [], [], ["1.20", "1.22"], [], [], [], ["9.99", "9.99"], [], [], [], [], ["2.00"]]}}]},
        {"slot": 2, "driver": "aacraid", "drives": [{"kind": "expander"}]}],
    "adapters": [
        {"slot": 3, "driver": "nvme", "drives": [{"port": "1I", "box": 1, "bay": 1,
             "interface": "NVME", "blocks": 1000000, "serial": "NVME6789"}]},
        {"slot": 4, "driver": "mpt2sas", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1000000}]}]
})";

std::string firstBehind(const std::string& controller, std::uint16_t deviceType)
{
    return DiscoverUnmaskedPhysicalDevices(controller).at(deviceType).at(0);
}

} // namespace

Sim::Bytes bytesFrom(std::string text)
{
    std::erase(text, ' ');
    Sim::Bytes bytes(text.size() / 2);
    HexStringToBuffer(text, bytes);
    return bytes;
}

std::vector<std::string> textsOf(const Core::AttributeSource& source)
{
    std::vector<std::string> texts;
    for (const auto& [name, value] : source.Attributes())
        texts.push_back(std::string(name) + "=" + value.toString());
    return texts;
}

WireTest::WireTest()
{
    install(kMachine);
    m_adapters = discoverStorageAdapters(Interface::SysMod::Discovery::IteratorDiscoveryPredicate());
    m_controller = std::make_shared<Schema::ArrayController>(controllerDescriptor(), 64, 256, "K");
    m_drive = std::make_shared<Schema::PhysicalDrive>(firstBehind(controllerDescriptor(), DeviceType::kPhysicalDrive),
                                                      0, Schema::DriveType::Unassigned);
    m_controller->AddDevice(m_drive);
    m_processor.emplace(firstBehind(controllerDescriptor(), DeviceType::kSep));

    server().inject({.instead = Sim::good(),
                     .afterwards = [this](Sim::Request& request, Sim::Outcome& outcome) { outcome = serve(request); }});
    clearCommands();
    takeSleptMilliseconds();
}

std::string WireTest::expanderDescriptor() const
{
    return firstBehind(m_adapters.arrayControllers.at(1), DeviceType::kExpander);
}

std::string WireTest::csmiDriveDescriptor() const
{
    return firstBehind(m_adapters.csmiHbas.at(0), DeviceType::kPhysicalDrive);
}

Sim::Outcome WireTest::serve(Sim::Request& request)
{
    if (m_failuresLeft == 0)
        return m_responder(request);
    --m_failuresLeft;
    return m_failure;
}

void WireTest::answerWith(Sim::Bytes answer)
{
    respond([answer](Sim::Request& request) {
        return request.direction == Sim::Direction::In ? request.answer(answer) : Sim::good();
    });
}

void WireTest::failNext(unsigned times, Sim::Outcome outcome)
{
    m_failuresLeft = times;
    m_failure = std::move(outcome);
}

std::vector<std::string> WireTest::takeCdbs()
{
    std::vector<std::string> cdbs;
    for (const Sim::CommandRecord& command : commands())
        cdbs.push_back(bytesToHex(command.cdb, " "));
    clearCommands();
    return cdbs;
}

std::vector<std::size_t> WireTest::takeLengths()
{
    std::vector<std::size_t> lengths;
    for (const Sim::CommandRecord& command : commands())
        lengths.push_back(command.length);
    clearCommands();
    return lengths;
}

std::uint64_t WireTest::takeSleptMilliseconds()
{
    const std::uint64_t now = machine().elapsedMicroseconds;
    return (now - std::exchange(m_sleptMicroseconds, now)) / 1000;
}
