#include "interface/vocabulary.h"
#include "operations/registry/undo/command_history.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;

class RecordedChange : public ConfigMod::Command {
public:
    RecordedChange(std::string name, std::vector<std::string>& log, bool works)
        : m_name(std::move(name)), m_log(log), m_works(works)
    {}

    bool Undo() override { return run("undo "); }
    bool Redo() override { return run("redo "); }
    std::string GetDescription() const override { return m_name; }

private:
    bool run(const std::string& action)
    {
        m_log.push_back(action + m_name);
        return m_works;
    }

    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_works;
};

struct Undo : LibraryTest {
    Undo()
    {
        start(Sim::Machine());
        for (const char* operation : {OPERATION_WRITE_UNDO, OPERATION_WRITE_REDO})
            EnableOperationForDeviceType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operation);
        for (const char* key : {"one", "two"})
            root().AddDevice(std::make_shared<Schema::ArrayController>("", 32, 128, key));
    }

    void push(std::size_t controllerIndex, const std::string& name, bool works = true)
    {
        ConfigMod::CommandManager().Push(controller(controllerIndex).GetValueFor(ATTR_NAME_UNIQUE_ID),
                                         std::make_unique<RecordedChange>(name, log, works));
    }

    Core::OperationReturn run(const char* operation, std::size_t controllerIndex = 0)
    {
        controller(controllerIndex).RebuildOperations();
        return perform(controller(controllerIndex), operation);
    }

    std::vector<std::string> nextUndo()
    {
        return capability(controller(), OPERATION_WRITE_UNDO)->findClass(ATTR_NAME_UNDO_COMMAND)->instanceValues();
    }

    std::vector<std::string> log;
};

TEST_F(Undo, TakesBackTheNewestChangeAndRedoesInReverse)
{
    push(0, "A");
    push(0, "B");
    EXPECT_THAT(nextUndo(), ElementsAre("B"));
    EXPECT_THAT(run(OPERATION_WRITE_REDO), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS));

    EXPECT_THAT(run(OPERATION_WRITE_UNDO), Succeeds());
    EXPECT_THAT(run(OPERATION_WRITE_UNDO), Succeeds());
    EXPECT_THAT(run(OPERATION_WRITE_UNDO), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS));
    EXPECT_THAT(nextUndo(), ElementsAre(""));

    EXPECT_THAT(run(OPERATION_WRITE_REDO), Succeeds());
    EXPECT_THAT(log, ElementsAre("undo B", "undo A", "redo A"));
}

TEST_F(Undo, ANewChangeEndsRedoOnItsOwnControllerOnly)
{
    push(0, "A");
    push(1, "B");
    EXPECT_THAT(run(OPERATION_WRITE_UNDO, 0), Succeeds());
    EXPECT_THAT(run(OPERATION_WRITE_UNDO, 1), Succeeds());

    push(0, "C");
    EXPECT_THAT(run(OPERATION_WRITE_REDO, 0), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS));
    EXPECT_THAT(run(OPERATION_WRITE_REDO, 1), Succeeds());
    EXPECT_THAT(log, ElementsAre("undo A", "undo B", "redo B"));
}

TEST_F(Undo, ACommandThatFailsIsReportedAndStillMoves)
{
    push(0, "A", false);
    EXPECT_THAT(run(OPERATION_WRITE_UNDO), HasStatus(ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(run(OPERATION_WRITE_REDO), HasStatus(ATTR_VALUE_STATUS_FAILED));
    EXPECT_THAT(nextUndo(), ElementsAre("A"));
}

} // namespace
