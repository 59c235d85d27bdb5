#include "common/containers.h"
#include "common/copy_ptr.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

TEST(Map, InsertOverwritesAndValueOrAddsNothing)
{
    Common::map<std::string, int> map;
    EXPECT_TRUE(map.insert({"a", 1}).second);
    EXPECT_FALSE(map.insert({"a", 2}).second);
    EXPECT_EQ(map.valueOr("a"), 2);
    EXPECT_EQ(map.valueOr(std::string_view("b")), 0);
    EXPECT_EQ(map.size(), 1u);
}

TEST(Sort, ExchangesEqualNeighboursUnlessThePredicateLetsThemStay)
{
    const auto sorted = [](std::list<int> numbers, auto compare) {
        Common::sort(numbers.begin(), numbers.end(),
                     [&](int left, int right) { return compare(left / 10, right / 10); });
        return numbers;
    };
    EXPECT_THAT(sorted({}, std::less()), ElementsAre());
    EXPECT_THAT(sorted({30, 10, 20}, std::less()), ElementsAre(10, 20, 30));
    EXPECT_THAT(sorted({11, 12, 13, 14}, std::less()), ElementsAre(14, 13, 12, 11));
    EXPECT_THAT(sorted({21, 11, 22, 12}, std::less_equal()), ElementsAre(11, 12, 21, 22));
}

struct Payload {
    std::uint8_t bytes[4];
};

TEST(CopyPtr, CopiesTheWholeBufferEvenBeyondItsType)
{
    auto original = Common::copy_ptr<Payload>::zeroed(600);
    original.bytes()[599] = 7;
    auto copy = original;
    original.bytes()[599] = 8;
    ASSERT_EQ(copy.size(), 600u);
    EXPECT_EQ(copy.bytes()[599], 7);

    const Common::copy_ptr<Payload> null;
    copy = null;
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.size(), 0u);
}

TEST(CopyPtr, AShortBufferStillHoldsAWholePayloadWithZerosAtItsEnd)
{
    Common::copy_ptr<Payload> buffer(Payload{{1, 2, 3, 4}});
    buffer.resize(2);
    EXPECT_EQ(buffer.size(), 2u);
    EXPECT_THAT(buffer->bytes, ElementsAre(1, 2, 0, 0));
}

} // namespace
