#include "common/hex.h"
#include "core/capability.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"

using namespace Testing;
using namespace Interface::Vocabulary;

namespace {

constexpr std::uint8_t kDebugLog = 0x77;

struct DebugLog : LibraryTest {
    /// Returns the log: every 251st byte of it is zero, and so is its last.
    std::string startWithLog(std::size_t size)
    {
        std::string log(size, '\0');
        for (std::size_t i = 0; i + 1 < size; ++i)
            log[i] = static_cast<char>(i % 251);
        start(R"({"controllers": [{"slot": 1, "debugLog": ")" + bytesToHex(log.data(), size) + R"("}]})");
        return log;
    }

    Core::OperationReturn read(const Arguments& arguments = {{ATTR_NAME_LOG_TYPE, ATTR_VALUE_LOG_TYPE_CURRENT_STATE}})
    {
        return perform(controller(), OPERATION_READ_DEBUG_LOG, arguments);
    }

    std::vector<std::string> blocksSent()
    {
        std::vector<std::string> blocks;
        for (const auto& command : commands(bmic(kDebugLog)))
            blocks.push_back(bytesToHex(command.cdb.data(), 10, " "));
        return blocks;
    }
};

TEST_F(DebugLog, ComesBackWholeInChunks)
{
    const std::string log = startWithLog(40000);
    const auto result = read({{ATTR_NAME_LOG_TYPE, ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP},
                              {ATTR_NAME_CLEAR_CRASH_DUMP_LOG, ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE}});

    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_DEBUG_LOG_SIZE), "40000");
    EXPECT_TRUE(result.GetValueFor(ATTR_NAME_DEBUG_LOG_TEXT) == log);
    EXPECT_EQ(blocksSent(),
              (std::vector<std::string>{"26 01 00 00 00 00 77 00 04 00", "26 01 00 00 00 00 77 40 00 01",
                                        "26 01 00 00 40 00 77 40 00 01", "26 01 00 00 80 00 77 1C 40 01"}));
    EXPECT_TRUE(commands(anyWrite()).empty());
}

TEST_F(DebugLog, AnEmptyLogHasASizeAndNoText)
{
    startWithLog(0);
    const auto result = read();

    EXPECT_THAT(result, Has(ATTR_NAME_DEBUG_LOG_SIZE, "0"));
    EXPECT_FALSE(result.HasAttribute(ATTR_NAME_DEBUG_LOG_TEXT));
    EXPECT_EQ(blocksSent().size(), 1U);
}

TEST_F(DebugLog, AFailedCommandEndsTheReadWithoutSizeOrText)
{
    for (const unsigned failing : {1U, 3U}) {
        startWithLog(40000);
        fail(bmic(kDebugLog), nth(failing));
        const auto result = read();

        EXPECT_FALSE(result.IsSuccess());
        EXPECT_FALSE(result.HasAttribute(ATTR_NAME_DEBUG_LOG_SIZE) || result.HasAttribute(ATTR_NAME_DEBUG_LOG_TEXT));
        EXPECT_EQ(blocksSent().size(), failing);
    }
}

TEST_F(DebugLog, AWildSizeEndsInAFailedRead)
{
    startWithLog(100);
    patch(bmic(kDebugLog), 0, {0xFF, 0xFF, 0xFF, 0xFF}, nth(1));

    EXPECT_FALSE(read().IsSuccess());
    EXPECT_EQ(blocksSent().size(), 2U);
}

TEST_F(DebugLog, BadArgumentsSendNothing)
{
    startWithLog(100);
    const auto refusal = [&](const Arguments& arguments) {
        const auto result = read(arguments);
        return result.GetValueFor(ATTR_NAME_STATUS) + " " + result.GetValueFor(ATTR_NAME_ARGUMENT_NAME);
    };

    EXPECT_EQ(refusal({}), "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_LOG_TYPE");
    EXPECT_EQ(refusal({{ATTR_NAME_LOG_TYPE, "other"}}), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_LOG_TYPE");
    EXPECT_EQ(refusal({{ATTR_NAME_LOG_TYPE, ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP}}),
              "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_CLEAR_CRASH_DUMP_LOG");
    EXPECT_TRUE(blocksSent().empty());
}

TEST_F(DebugLog, IsOfferedOnlyByTheFamiliesThatKeepOne)
{
    startWithLog(0);
    const auto types = capability(controller(), OPERATION_READ_DEBUG_LOG)->findClass(ATTR_NAME_LOG_TYPE);
    EXPECT_TRUE(types->defaultInstance()->findClass(ATTR_NAME_CLEAR_CRASH_DUMP_LOG));

    controller().SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK);
    EXPECT_THAT(availability(controller(), OPERATION_READ_DEBUG_LOG),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
}

} // namespace
