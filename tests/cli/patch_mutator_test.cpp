#include "fuzz/fuzz_server.h"
#include "fuzz/patch_mutator.h"
#include "operations/registry/library_start_up.h"
#include "tests/support/library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

using namespace Testing;
using testing::Contains;
using testing::Not;

namespace {

using Input = std::vector<std::uint8_t>;

/// The prefix of the inputs, a byte as of the one that chooses the read.
constexpr std::uint8_t kKey = 7;
constexpr std::size_t kLimit = 4096;
constexpr unsigned kMutations = 4000;

unsigned engineMutations = 0;

std::size_t engineMutation(std::uint8_t* /*data*/, std::size_t size, std::size_t /*maxSize*/)
{
    ++engineMutations;
    return size;
}

/// A patch as a tuple that compares: its answer, its place and its payload.
using Placed = std::tuple<unsigned, std::uint16_t, Input>;

std::vector<Placed> placedPatches(std::span<const std::uint8_t> patches)
{
    std::vector<Placed> placed;
    unsigned answer = 1;
    for (const Fuzz::EncodedPatch& patch : Fuzz::encodedPatchesFrom(patches)) {
        answer += patch.skip;
        placed.emplace_back(answer, patch.place, Input(patch.payload.begin(), patch.payload.end()));
    }
    return placed;
}

std::size_t encodedSize(std::span<const std::uint8_t> patches)
{
    std::size_t size = 0;
    for (const Fuzz::EncodedPatch& patch : Fuzz::encodedPatchesFrom(patches))
        size += Fuzz::kPatchHeaderSize + patch.payload.size();
    return size;
}

/// An answer as a tuple that compares: the data answered, the status, the sense and the verdict.
using Delivered = std::tuple<Input, std::uint8_t, Input, Sim::Verdict>;

/// The fuzz server discovered as the targets run it, with the shapes of its answers kept under a prefix, kKey alone
/// unless it is given.
struct PatchMutator : LibraryTest {
    const Fuzz::AnswerShapes& discover(const Fuzz::Patches& patches = {}, const Input& prefix = {kKey})
    {
        install(Fuzz::fuzzMachine());
        Fuzz::observeAnswers(server(), prefix);
        Fuzz::patchAnswers(server(), patches);
        m_delivered.clear();
        server().inject({.afterwards = [this](Sim::Request& request, Sim::Outcome& outcome) {
            if (!Fuzz::countsAsAnswer(request))
                return;
            const auto answered = static_cast<std::ptrdiff_t>(std::min(request.answered, request.data.size()));
            m_delivered.emplace_back(Input(request.data.begin(), request.data.begin() + answered), outcome.scsiStatus,
                                     outcome.sense, outcome.verdict);
            if (m_reading)
                m_reading(static_cast<unsigned>(m_delivered.size()), std::get<0>(m_delivered.back()));
        }});
        EnableAllOperations();
        reenumerate();
        return Fuzz::answerShapes(prefix);
    }

    /// Called with the number of each answer and its data as the tool gets it, before the tool reads it.
    void whileReading(std::function<void(unsigned, const Input&)> reading) { m_reading = std::move(reading); }

    /// The answers of the last discovery as the tool got them, after the patches.
    const std::vector<Delivered>& delivered() const { return m_delivered; }

    /// Empty where the engine's own mutation was chosen. The patches follow `prefixSize` bytes.
    static Input mutate(Input input, unsigned seed, std::size_t prefixSize = 1)
    {
        const unsigned before = engineMutations;
        const std::size_t size = input.size();
        input.resize(kLimit);
        input.resize(Fuzz::mutatePatches(input.data(), size, kLimit, seed, prefixSize, engineMutation));
        return engineMutations == before ? input : Input{};
    }

    /// Calls `each` with the answer, place and payload of every patch of `mutations` mutations of `input` that are this
    /// mutator's own.
    template <typename Each>
    static void forEachMutatedPatch(const Input& input, Each each, unsigned mutations = kMutations)
    {
        for (unsigned seed = 0; seed < mutations; ++seed) {
            const Input mutated = mutate(input, seed);
            if (mutated.empty())
                continue;
            for (const auto& [at, place, payload] : placedPatches(std::span(mutated).subspan(1)))
                each(at, place, payload);
        }
    }

    /// A place that the engine could as well have chosen, far beyond the answer.
    static constexpr std::uint16_t kFarPlace = 0x9234;

    /// An input with one patch of `answer`, at kFarPlace.
    static Input patchingFarBeyond(unsigned answer)
    {
        // A skip reaches 255 answers at the most: a later answer is reached over patches that set the status of the
        // answers between to GOOD, which a clean answer already has.
        Input input{kKey};
        unsigned skip = answer - 1;
        for (; skip > 0xFF; skip -= 0xFF)
            input.insert(input.end(), {0xFF, Fuzz::kFirstOutcomePlace & 0xFF, Fuzz::kFirstOutcomePlace >> 8U, 0});
        input.insert(input.end(), {static_cast<std::uint8_t>(skip), kFarPlace & 0xFF, kFarPlace >> 8U, 1, 0x55});
        return input;
    }

    /// Of the data patches of an answer that `mutate` makes from one patch of it, the share at offsets within the
    /// transfer that `wanted` picks out.
    template <typename Wanted>
    static double shareOfDataPatches(unsigned answer, std::size_t transfer, Wanted wanted)
    {
        const Input input = patchingFarBeyond(answer);
        unsigned patches = 0;
        unsigned aimed = 0;
        forEachMutatedPatch(input, [&](unsigned at, std::uint16_t place, const Input& payload) {
            const bool isTheInputs = place == kFarPlace && payload == Input{0x55};
            if (at != answer || place >= Fuzz::kFirstOutcomePlace || payload.empty() || isTheInputs)
                return;
            ++patches;
            aimed += wanted(place % transfer);
        });
        return patches == 0 ? 0 : static_cast<double>(aimed) / patches;
    }

private:
    std::vector<Delivered> m_delivered;
    std::function<void(unsigned, const Input&)> m_reading;
};

std::uint64_t littleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t number = 0;
    for (std::size_t index = bytes.size(); index-- > 0;)
        number = number << 8U | bytes[index];
    return number;
}

} // namespace

TEST_F(PatchMutator, KeepsThePatchesThatItDoesNotAimAndEveryPatchWholeWithinTheLimit)
{
    const Fuzz::AnswerShapes& shapes = discover();
    ASSERT_GT(shapes.size(), 100U);

    // Answer 2: bytes at 16 and a CHECK CONDITION status; answer 5: a cut at its start; and a patch cut off.
    const Input input{kKey, 1, 0x10, 0, 2, 0xAA, 0xBB, 0, 0x01, 0xFF, 1, 0x02, 3, 0, 0, 0, 9, 9};
    const std::vector<Placed> original = placedPatches(std::span(input).subspan(1));
    engineMutations = 0;
    unsigned changed = 0;
    for (unsigned seed = 0; seed < kMutations; ++seed) {
        const Input mutated = mutate(input, seed);
        if (mutated.empty())
            continue;
        ASSERT_EQ(mutated[0], kKey) << "the read stays";
        const std::span<const std::uint8_t> patches = std::span(mutated).subspan(1);
        ASSERT_EQ(encodedSize(patches), patches.size()) << "seed " << seed << ": a patch is cut off";

        // One patch is aimed elsewhere or one is added; the others stay at their answers, in their order.
        const std::vector<Placed> placed = placedPatches(patches);
        const auto kept = std::ranges::count_if(
            original, [&](const Placed& patch) { return std::ranges::find(placed, patch) != placed.end(); });
        ASSERT_GE(static_cast<std::size_t>(kept), original.size() - 1) << "seed " << seed;
        // A patch beyond the skip of the one before is reached over hops.
        const auto hops = std::ranges::count_if(Fuzz::encodedPatchesFrom(patches),
                                                [](const Fuzz::EncodedPatch& patch) { return patch.skip == 0xFF; });
        ASSERT_LE(placed.size(), original.size() + 1 + static_cast<std::size_t>(hops)) << "seed " << seed;
        for (const auto& [answer, place, payload] : placed)
            ASSERT_LE(answer, shapes.size()) << "seed " << seed << ": an answer that the input does not reach";
        changed += placed != original;
    }
    // Half of the mutations are the engine's own.
    EXPECT_GT(engineMutations, kMutations / 3);
    EXPECT_LT(engineMutations, kMutations * 2 / 3);
    EXPECT_GT(changed, (kMutations - engineMutations) * 9 / 10);
}

TEST_F(PatchMutator, AimsThePatchesOfAnAnswerAtItsHeaderAndAtTheBytesThatHoldSmallNumbers)
{
    const Fuzz::AnswerShapes& shapes = discover();
    // The answer shortest beside its transfer, like a MODE SENSE of all pages, and the one with the most small numbers
    // among answers where they are few, like the subsystem information of a controller.
    unsigned shortest = 0;
    unsigned richest = 0;
    for (unsigned index = 0; index < shapes.size(); ++index) {
        const Fuzz::AnswerShape& shape = shapes[index];
        const auto ratio = [](const Fuzz::AnswerShape& one) {
            return one.transfer / std::max<std::size_t>(1, one.bytes.size());
        };
        if (shape.bytes.size() >= 8 && (shortest == 0 || ratio(shape) > ratio(shapes[shortest - 1])))
            shortest = index + 1;
        const bool isSparse = shape.fields.size() * 10 < shape.bytes.size();
        if (isSparse && (richest == 0 || shape.fields.size() > shapes[richest - 1].fields.size()))
            richest = index + 1;
    }
    const Fuzz::AnswerShape& shortAnswer = shapes.at(shortest - 1);
    ASSERT_GE(shortAnswer.transfer, 20 * shortAnswer.bytes.size());
    const Fuzz::AnswerShape& richAnswer = shapes.at(richest - 1);
    ASSERT_GE(richAnswer.fields.size(), 20U);
    for (const std::uint16_t field : richAnswer.fields)
        EXPECT_TRUE(richAnswer.bytes.at(field) > 0 && richAnswer.bytes.at(field) < ' ') << "at " << field;

    // Where the engine lands within the answered part less than once in twenty, and on one byte of it once in
    // thousands, most patches land within the answered part, and many on its header and its small numbers.
    EXPECT_GT(shareOfDataPatches(shortest, shortAnswer.transfer,
                                 [&](std::size_t offset) { return offset < shortAnswer.bytes.size(); }),
              0.75);
    const auto isField = [&](std::size_t offset) {
        return std::ranges::find(richAnswer.fields, offset) != richAnswer.fields.end();
    };
    EXPECT_GT(shareOfDataPatches(richest, richAnswer.transfer, isField), 0.25);
    EXPECT_GT(shareOfDataPatches(richest, richAnswer.transfer, [](std::size_t offset) { return offset < 16; }), 0.2);
}

TEST_F(PatchMutator, SetsACountOfHowACommandEndedPastTheTransfer)
{
    const Fuzz::AnswerShapes& shapes = discover();
    const std::size_t transfer = shapes.at(0).transfer;
    // A cut of the first answer.
    const Input input{kKey, 0, 0, 0, 0};
    unsigned pastTheTransfer = 0;
    for (unsigned seed = 0; seed < kMutations; ++seed) {
        const Input mutated = mutate(input, seed);
        if (mutated.empty())
            continue;
        const Fuzz::Patches patches = Fuzz::patchesFrom(std::span(mutated).subspan(1));
        if (const auto first = patches.find(1); first != patches.end()) {
            for (const Fuzz::Patch& patch : first->second) {
                const bool isCount = patch.part == Fuzz::Part::Transferred || patch.part == Fuzz::Part::SenseLength;
                std::uint64_t number = 0;
                for (std::size_t index = patch.bytes.size(); index-- > 0;)
                    number = number << 8U | patch.bytes[index];
                pastTheTransfer += isCount && number > transfer;
            }
        }
    }
    EXPECT_GT(pastTheTransfer, 10U);
}

TEST_F(PatchMutator, ChangesTheLengthsOfAGivenSenseAndKeepsItsForm)
{
    discover();
    // Answer 2 fails with descriptor-format sense whose ATA status return descriptor holds clean registers.
    const Input sense{0x72, 1, 0, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x50};
    Input input{kKey, 1, 0x00, 0xFF, 1, 2, 0, 0x01, 0xFF, static_cast<std::uint8_t>(sense.size())};
    input.insert(input.end(), sense.begin(), sense.end());
    unsigned headers = 0;
    unsigned lengths = 0;
    forEachMutatedPatch(input, [&](unsigned answer, std::uint16_t place, const Input& payload) {
        if (answer != 2 || Fuzz::partAt(place) != Fuzz::Part::Sense || payload.size() != sense.size())
            return;
        std::vector<std::size_t> changed;
        for (std::size_t index = 0; index < sense.size(); ++index) {
            if (payload[index] != sense[index])
                changed.push_back(index);
        }
        headers += changed.size() == 1 && changed[0] < 16;
        lengths += changed == std::vector<std::size_t>{7} || changed == std::vector<std::size_t>{9};
    });
    EXPECT_GT(headers, 50U);
    EXPECT_GT(lengths, 5U);
}

TEST_F(PatchMutator, GivesAnAnswerThatEndedWithASenseThatSenseWithOneOfItsLengthsOrCodesChanged)
{
    const Fuzz::AnswerShapes& shapes = discover();
    // Of a clean discovery only the ATA pass-throughs of the plain adapter's SATA drive end with a sense, one in the
    // descriptor format, as the tool asks for their registers.
    unsigned withSense = 0;
    for (const Fuzz::AnswerShape& shape : shapes) {
        if (!shape.sense.empty()) {
            ++withSense;
            EXPECT_EQ(shape.sense.at(0), 0x72);
        }
    }
    ASSERT_GT(withSense, 0U);

    // No patch yet, so every sense that is one of these with a byte changed comes from what an answer ended with.
    unsigned descriptorLengths = 0; // That of the first descriptor, at byte 9.
    unsigned headers = 0;           // The additional length and the code and length of the first descriptor.
    unsigned changes = 0;
    unsigned reportedLengths = 0;
    forEachMutatedPatch(Input{kKey}, [&](unsigned answer, std::uint16_t place, const Input& payload) {
        const Fuzz::Part part = Fuzz::partAt(place);
        const Input& sense = shapes.at(answer - 1).sense;
        reportedLengths += part == Fuzz::Part::SenseLength && !sense.empty();
        if (part != Fuzz::Part::Sense || sense.empty() || payload.size() != sense.size())
            return;
        std::vector<std::size_t> changed;
        for (std::size_t index = 0; index < sense.size(); ++index) {
            if (payload[index] != sense[index])
                changed.push_back(index);
        }
        if (changed.size() != 1)
            return;
        ++changes;
        headers += changed[0] >= 7 && changed[0] <= 9;
        descriptorLengths += changed[0] == 9;
    });
    EXPECT_GT(descriptorLengths, 20U);
    EXPECT_GT(headers, changes / 2);
    EXPECT_GT(reportedLengths, 20U);
}

// A discovery takes hundreds of answers at a few inputs a second: runs of data land in nearly every answer that has
// data, wherever in its answered part, not only near the patches that the input has.
TEST_F(PatchMutator, OverwritesRunsOfTheDataOfAnyAnswerSeen)
{
    const Fuzz::AnswerShapes& shapes = discover();
    std::vector<bool> hasData(shapes.size() + 1);
    for (unsigned answer = 1; answer <= shapes.size(); ++answer)
        hasData[answer] = !shapes[answer - 1].bytes.empty();
    const auto withData = static_cast<std::size_t>(std::ranges::count(hasData, true));
    ASSERT_GT(withData, 300U);

    // A cut of the first answer's end, which leaves it as it was.
    const Input input{kKey, 0, static_cast<std::uint8_t>(shapes.at(0).answered), 0, 0};
    constexpr std::size_t kLongRun = 8; // Longer than any field that the other aims set.
    std::vector<bool> overwritten(shapes.size() + 1);
    for (unsigned seed = 0; seed < 4 * kMutations; ++seed) {
        const Input mutated = mutate(input, seed);
        if (mutated.empty())
            continue;
        for (const auto& [answer, place, payload] : placedPatches(std::span(mutated).subspan(1))) {
            if (payload.size() < kLongRun || place >= Fuzz::kFirstOutcomePlace)
                continue;
            ASSERT_LE(place + payload.size(), shapes.at(answer - 1).bytes.size()) << "within what was answered";
            overwritten[answer] = true;
        }
    }
    EXPECT_GT(static_cast<std::size_t>(std::ranges::count(overwritten, true)), withData * 3 / 4);
}

// Every byte before the patches may decide what the tool sends, as the settings of a read do: the answers of inputs
// whose prefixes differ in any byte are kept apart, and each input's patches are aimed at the answers of its own.
TEST_F(PatchMutator, AimsAtTheAnswersOfInputsWithTheSamePrefixOnly)
{
    const Input clean{kKey, 0, 0};
    const Input failing{kKey, 0, 1};
    const Fuzz::AnswerShapes cleanShapes = discover({}, clean);
    const std::size_t cleanAnswers = delivered().size();
    // Under the other prefix an early answer fails, and the discovery takes another way, with fewer answers.
    const Fuzz::AnswerShapes failingShapes = discover({{3, {{.part = Fuzz::Part::Nothing}}}}, failing);
    ASSERT_LT(delivered().size(), cleanAnswers);
    EXPECT_EQ(failingShapes.size(), delivered().size());
    EXPECT_EQ(cleanShapes.size(), cleanAnswers);
    const auto answered = [](const Fuzz::AnswerShapes& shapes) {
        std::vector<std::size_t> sizes;
        for (const Fuzz::AnswerShape& shape : shapes)
            sizes.push_back(shape.bytes.size());
        return sizes;
    };
    EXPECT_EQ(answered(Fuzz::answerShapes(clean)), answered(cleanShapes)) << "kept as they were";

    for (const auto& [prefix, shapes] : {std::pair{clean, cleanShapes}, {failing, failingShapes}}) {
        unsigned runs = 0;
        for (unsigned seed = 0; seed < kMutations; ++seed) {
            const Input mutated = mutate(prefix, seed, prefix.size());
            if (mutated.empty())
                continue;
            ASSERT_TRUE(std::equal(prefix.begin(), prefix.end(), mutated.begin()));
            for (const auto& [answer, place, payload] : placedPatches(std::span(mutated).subspan(prefix.size()))) {
                ASSERT_LE(answer, shapes.size()) << "an answer that the input does not reach";
                if (payload.size() < 8 || place >= Fuzz::kFirstOutcomePlace)
                    continue;
                ++runs;
                ASSERT_LE(place + payload.size(), shapes[answer - 1].bytes.size())
                    << "seed " << seed << ": beyond what answer " << answer << " held under prefix " << int{prefix[2]};
            }
        }
        EXPECT_GT(runs, 100U);
    }
}

// The engine mutates the prefixes too: the shapes of only so many are kept, and those used least lately give way.
TEST_F(PatchMutator, KeepsTheAnswersOfABoundedNumberOfPrefixesThoseUsedLatelyFirst)
{
    const Input used{kKey, 1};
    const Input unused{kKey, 2};
    const std::size_t answers = discover({}, used).size();
    discover({}, unused);
    for (std::size_t fresh = 0; fresh < Fuzz::kMostPrefixes; ++fresh) {
        server().clearInjections();
        Fuzz::observeAnswers(server(),
                             Input{0xAA, static_cast<std::uint8_t>(fresh), static_cast<std::uint8_t>(fresh >> 8U)});
        static_cast<void>(mutate(used, static_cast<unsigned>(2 * fresh + 1), used.size())); // A mutation of its own.
    }
    EXPECT_EQ(Fuzz::answerShapes(used).size(), answers);
    EXPECT_TRUE(Fuzz::answerShapes(unused).empty());
}

// A patch far beyond the one before is reached over hops that change nothing, whatever the answer a hop lands on: one
// that failed, which a status of GOOD would have turned into a success, and one answered short of its transfer, which
// a cut anywhere but at its end would change.
TEST_F(PatchMutator, HopsToAFarAnswerOverAnswersThatItLeavesAsTheyWere)
{
    const Fuzz::AnswerShapes shapes = discover();
    const std::vector<Delivered> clean = delivered();
    using Lands = bool (*)(const Fuzz::AnswerShape&);
    const std::pair<const char*, Lands> landings[] = {
        {"failed", [](const Fuzz::AnswerShape& shape) { return shape.status != Sim::kScsiGood; }},
        {"short", [](const Fuzz::AnswerShape& shape) { return shape.answered < shape.transfer; }},
    };
    for (const auto& [name, lands] : landings) {
        // Such an answer a skip beyond one that went well, which a status of GOOD leaves as it was.
        unsigned landing = 0;
        for (unsigned answer = 0x100; answer < shapes.size() && landing == 0; ++answer) {
            if (lands(shapes[answer - 1]) && shapes[answer - 1 - 0xFF].status == Sim::kScsiGood &&
                shapes[answer - 1 - 0xFF].sense.empty())
                landing = answer;
        }
        ASSERT_NE(landing, 0U) << name;
        const unsigned before = landing - 0xFF;
        const Input input{kKey, static_cast<std::uint8_t>(before - 1), Fuzz::kFirstOutcomePlace & 0xFF,
                          Fuzz::kFirstOutcomePlace >> 8U, 0};

        unsigned hopped = 0;
        for (unsigned seed = 0; seed < kMutations && hopped < 3; ++seed) {
            Input mutated = mutate(input, seed);
            const std::vector<Fuzz::EncodedPatch> encoded =
                mutated.empty() ? std::vector<Fuzz::EncodedPatch>{}
                                : Fuzz::encodedPatchesFrom(std::span(mutated).subspan(1));
            // The input's own patch, a hop onto the landing answer, and the one aimed beyond it.
            const bool keepsItsOwn = encoded.size() == 3 && encoded[0].skip == input[1] &&
                                     encoded[0].place == Fuzz::kFirstOutcomePlace && encoded[0].payload.empty();
            if (!keepsItsOwn || encoded[1].skip != 0xFF || encoded[2].skip == 0)
                continue;
            ++hopped;
            mutated.resize(mutated.size() - Fuzz::kPatchHeaderSize - encoded[2].payload.size());
            discover(Fuzz::patchesFrom(std::span(mutated).subspan(1)));
            EXPECT_TRUE(delivered() == clean) << name << ", seed " << seed;
        }
        EXPECT_EQ(hopped, 3U) << name;
    }
}

// A performance sample is longer than its payload, as a controller with more drives than the fixed members hold sends
// it: it is known by the total length that it gives, and its section offsets lie past the first 64 bytes.
TEST_F(PatchMutator, FindsTheOffsetsLengthsAndCountsThatAPayloadDeclaresWhereverTheyLie)
{
    discover(); // The library has started, and filled its dictionary of payloads.
    constexpr std::size_t kTransfer = 9000;
    Input sample(kTransfer, 0);
    sample[72] = kTransfer & 0xFF;
    sample[73] = kTransfer >> 8U;
    const std::vector<Fuzz::DeclaredField> fields = Fuzz::declaredFields(sample, kTransfer);
    const auto has = [&](int offset, int width) {
        const Fuzz::DeclaredField field{static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(width)};
        return std::ranges::find(fields, field) != fields.end();
    };
    for (const auto& [offset, width] :
         {std::pair{72, 4}, {76, 2}, {78, 2}, {80, 4}, {84, 4}, {88, 4}, {100, 2}, {102, 2}})
        EXPECT_TRUE(has(offset, width)) << "at " << offset;
    // The version and the counters are no such fields, nor what lies beyond the header.
    EXPECT_FALSE(has(4, 4));
    EXPECT_FALSE(has(12, 4));
    EXPECT_TRUE(std::ranges::all_of(fields, [](const Fuzz::DeclaredField& field) { return field.offset < 104; }));

    // Of another total length, it is not a performance sample.
    sample[73] = 0;
    EXPECT_THAT(Fuzz::declaredFields(sample, kTransfer), Not(Contains(Fuzz::DeclaredField{80, 4})));
}

TEST_F(PatchMutator, AimsAtTheDeclaredFieldsOfAControllersAnswersWithValuesAtAndPastTheirEnds)
{
    const Fuzz::AnswerShapes& shapes = discover();
    // The controller's answer whose declared fields reach furthest.
    unsigned furthest = 0;
    std::uint16_t reach = 0;
    for (unsigned answer = 1; answer <= shapes.size(); ++answer) {
        for (const Fuzz::DeclaredField& field : shapes[answer - 1].declared) {
            if (field.offset > reach) {
                reach = field.offset;
                furthest = answer;
            }
        }
    }
    ASSERT_GT(reach, 256U) << "no declared field of an answer lies past its first 256 bytes";
    const Fuzz::AnswerShape& shape = shapes[furthest - 1];

    // Patches of its fields past the first 64 bytes, whole, and of values at or past the end of the answer and of the
    // buffer, from its start or from the field.
    unsigned pastTheHeader = 0;
    unsigned pastTheEnd = 0;
    forEachMutatedPatch(patchingFarBeyond(furthest), [&](unsigned answer, std::uint16_t place, const Input& payload) {
        if (answer != furthest || place < 64 || place >= Fuzz::kFirstOutcomePlace)
            return;
        const auto field = std::ranges::find(shape.declared, place, &Fuzz::DeclaredField::offset);
        if (field == shape.declared.end() || payload.size() != field->width)
            return;
        ++pastTheHeader;
        const std::uint64_t value = littleEndian(payload);
        pastTheEnd += value >= shape.answered - place || value >= shape.transfer;
    });
    EXPECT_GT(pastTheHeader, 25U);
    EXPECT_GT(pastTheEnd, pastTheHeader / 3);
}

// A controller's identify of a physical drive declares the size of the drive's reserved area beside an array of the
// devices attached to each of its 256 phys: the size alone is aimed at as often as the array's elements together.
TEST_F(PatchMutator, AimsAtACountBesideALongArrayAsOftenAsAtTheWholeArray)
{
    const Fuzz::AnswerShapes& shapes = discover();
    constexpr Fuzz::DeclaredField kAreaSize{138, 4};
    constexpr std::uint16_t kArrayAt = 708;
    constexpr std::uint16_t kArrayEnd = kArrayAt + 2 * 32; // The elements that are declared fields.
    const auto identify = std::ranges::find_if(shapes, [&](const Fuzz::AnswerShape& shape) {
        return std::ranges::find(shape.declared, kAreaSize) != shape.declared.end() &&
               std::ranges::find(shape.declared, Fuzz::DeclaredField{kArrayAt, 2}) != shape.declared.end();
    });
    ASSERT_NE(identify, shapes.end());
    const auto answer = static_cast<unsigned>(identify - shapes.begin() + 1);

    unsigned atTheSize = 0;
    unsigned inTheArray = 0;
    forEachMutatedPatch(
        patchingFarBeyond(answer),
        [&](unsigned at, std::uint16_t place, const Input& payload) {
            if (at != answer)
                return;
            atTheSize += place == kAreaSize.offset && payload.size() == kAreaSize.width;
            inTheArray += place >= kArrayAt && place < kArrayEnd && place % 2 == 0 && payload.size() == 2;
        },
        4 * kMutations);
    EXPECT_GT(atTheSize, 10U);
    EXPECT_GT(atTheSize * 2, inTheArray);
}

// What the tool compared a byte of an answer with, such as the size of a table that the byte indexes: the limit, one
// before it and one after, where a check with <= instead of < fails at the limit alone; also where the tool compares
// the byte only once a later answer has come, as it checks an area that it reads in pieces when the last is in.
TEST_F(PatchMutator, SetsAByteThatTheToolComparedWithALimitToTheValuesNextToThatLimit)
{
    const Fuzz::AnswerShapes& clean = discover();
    // An answer with a byte whose value it holds nowhere else, and the next answer nowhere.
    unsigned compared = 0;
    std::size_t offset = 0;
    for (unsigned answer = 1; answer < clean.size() && compared == 0; ++answer) {
        const Input& bytes = clean[answer - 1].bytes;
        for (std::size_t at = 0; at < bytes.size() && compared == 0; ++at) {
            if (bytes[at] != 0 && std::ranges::count(bytes, bytes[at]) == 1 &&
                std::ranges::count(clean[answer].bytes, bytes[at]) == 0) {
                compared = answer;
                offset = at;
            }
        }
    }
    ASSERT_NE(compared, 0U);
    constexpr std::uint8_t kComparedLimit = 0xE7;
    const std::uint8_t value = clean[compared - 1].bytes[offset];
    for (const unsigned later : {0U, 1U}) {
        // As the engine's tracing reports the check of that byte against the limit, a constant.
        whileReading([&](unsigned answer, const Input& /*data*/) {
            if (answer == compared + later)
                Fuzz::noteComparison(kComparedLimit, value, 1, true);
        });
        const Fuzz::AnswerShapes& shapes = discover();
        ASSERT_TRUE(std::ranges::any_of(shapes[compared - 1 + later].compared, [&](const Fuzz::Comparison& comparison) {
            return comparison.first == kComparedLimit && comparison.second == value && comparison.firstIsFixed;
        }));

        std::map<int, unsigned> values;
        forEachMutatedPatch(Input{kKey}, [&](unsigned answer, std::uint16_t place, const Input& payload) {
            if (answer == compared && place == offset && payload.size() == 1)
                ++values[payload[0]];
        });
        for (const int near : {kComparedLimit - 1, kComparedLimit + 0, kComparedLimit + 1})
            EXPECT_GT(values[near], 3U) << int{near} << ", compared " << later << " answers later";
    }
}
