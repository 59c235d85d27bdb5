#include "fuzz/patch_mutator.h"

#include "fuzz/fuzz_server.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace Fuzz {
namespace {

/// Of a longer answer only its start is kept: the fields that decide lie at the start of the answer, or of a structure
/// in it, and a patch reaches further with an aim beyond.
constexpr std::size_t kKeptBytes = 4096;
/// A byte of 1 to 31 holds a number: text is from 32 on, and empty space is 0.
constexpr std::uint8_t kLargestSmallNumber = 31;
constexpr std::size_t kMostFields = 256;
/// The first bytes of an answer, where its lengths and counts stand.
constexpr std::size_t kLongestHeader = 64;
constexpr std::size_t kShortestHeader = 8;
constexpr std::size_t kLongestPayload = 255;
constexpr unsigned kLongestSkip = 255;

std::map<unsigned, AnswerShapes>& shapesByKey()
{
    static std::map<unsigned, AnswerShapes> shapes;
    return shapes;
}

void keepShape(const Sim::Request& request, const Sim::Outcome& outcome, AnswerShape& shape)
{
    shape.transfer = request.data.size();
    shape.answered = std::min(request.answered, request.data.size());
    shape.status = outcome.scsiStatus;
    const std::size_t senseKept = std::min(outcome.sense.size(), kLongestPayload);
    shape.sense.assign(outcome.sense.begin(), outcome.sense.begin() + static_cast<std::ptrdiff_t>(senseKept));
    const std::size_t kept = std::min(shape.answered, kKeptBytes);
    shape.bytes.assign(request.data.begin(), request.data.begin() + static_cast<std::ptrdiff_t>(kept));
    shape.fields.clear();
    for (std::size_t offset = 0; offset < kept && shape.fields.size() < kMostFields; ++offset) {
        if (shape.bytes[offset] != 0 && shape.bytes[offset] <= kLargestSmallNumber)
            shape.fields.push_back(static_cast<std::uint16_t>(offset));
    }
}

/// A patch by the number of the answer that it changes, from 1, rather than by its skip.
struct PlacedPatch {
    unsigned answer = 1;
    std::uint16_t place = 0;
    std::vector<std::uint8_t> payload;
};

std::vector<PlacedPatch> placedPatchesFrom(std::span<const std::uint8_t> input)
{
    std::vector<PlacedPatch> patches;
    unsigned answer = 1;
    for (const EncodedPatch& encoded : encodedPatchesFrom(input)) {
        answer += encoded.skip;
        patches.push_back({answer, encoded.place, {encoded.payload.begin(), encoded.payload.end()}});
    }
    return patches;
}

std::uint16_t placeOf(Part part)
{
    return static_cast<std::uint16_t>(kFirstOutcomePlace + static_cast<std::size_t>(part) - 1);
}

/// A patch of `answer` that leaves it as it was: a cut at the end of what was answered where that is short of the
/// transfer, or else its first byte written again. An answer not seen gets the status GOOD, which a clean answer has.
PlacedPatch hopOnto(unsigned answer, const AnswerShapes& shapes)
{
    PlacedPatch hop{.answer = answer, .place = placeOf(Part::Status)};
    if (answer > shapes.size())
        return hop;
    const AnswerShape& shape = shapes[answer - 1];
    if (shape.answered < shape.transfer && shape.answered < kFirstOutcomePlace)
        hop.place = static_cast<std::uint16_t>(shape.answered);
    else if (!shape.bytes.empty())
        hop = {.answer = answer, .place = 0, .payload = {shape.bytes[0]}};
    return hop;
}

void append(std::vector<std::uint8_t>& input, std::uint8_t skip, const PlacedPatch& patch)
{
    input.push_back(skip);
    input.push_back(static_cast<std::uint8_t>(patch.place));
    input.push_back(static_cast<std::uint8_t>(patch.place >> 8U));
    input.push_back(static_cast<std::uint8_t>(patch.payload.size()));
    input.insert(input.end(), patch.payload.begin(), patch.payload.end());
}

/// None where a patch's payload would not fit. The patches must be in the order of their answers; where one lies
/// beyond the skip of the one before, the input hops there over answers that it leaves as they were.
std::optional<std::vector<std::uint8_t>> encode(std::span<const std::uint8_t> prefix,
                                                const std::vector<PlacedPatch>& patches, const AnswerShapes& shapes)
{
    std::vector<std::uint8_t> input(prefix.begin(), prefix.end());
    unsigned answer = 1;
    for (const PlacedPatch& patch : patches) {
        if (patch.answer < answer || patch.payload.size() > kLongestPayload)
            return std::nullopt;
        for (; patch.answer - answer > kLongestSkip; answer += kLongestSkip)
            append(input, kLongestSkip, hopOnto(answer + kLongestSkip, shapes));
        append(input, static_cast<std::uint8_t>(patch.answer - answer), patch);
        answer = patch.answer;
    }
    return input;
}

/// Whether a sense is in the descriptor format, rather than the fixed one.
bool hasDescriptors(const std::vector<std::uint8_t>& sense)
{
    constexpr std::uint8_t kResponseCode = 0x7F;
    constexpr std::uint8_t kCurrentDescriptors = 0x72;
    constexpr std::uint8_t kDeferredDescriptors = 0x73;
    const std::uint8_t code = sense.empty() ? 0 : sense[0] & kResponseCode;
    return code == kCurrentDescriptors || code == kDeferredDescriptors;
}

std::vector<std::uint8_t> bytesOf(std::uint64_t number, std::size_t width, bool bigEndian)
{
    std::vector<std::uint8_t> bytes(width);
    for (std::size_t index = 0; index < width; ++index, number >>= 8U)
        bytes[bigEndian ? width - 1 - index : index] = static_cast<std::uint8_t>(number);
    return bytes;
}

/// One mutation of the patches of one input.
class Mutation {
public:
    Mutation(unsigned seed, const AnswerShapes& shapes, std::vector<PlacedPatch> patches)
        : m_random(seed), m_shapes(shapes), m_patches(std::move(patches))
    {}

    /// False where it found nothing to change.
    bool apply()
    {
        constexpr unsigned kAims = 20;
        constexpr unsigned kAimsAtAPatch = 7;
        constexpr unsigned kAimsAtAField = 13;
        constexpr unsigned kAimsAtAnEnding = 16; // The rest at the sense that an answer ended with.
        const unsigned choice = below(kAims);
        if (choice >= kAimsAtAnEnding && aimAtTheSenseOfAnAnswer())
            return true;
        if (choice < kAimsAtAPatch && !m_patches.empty()) {
            PlacedPatch& patch = m_patches[below(m_patches.size())];
            if (partAt(patch.place) == Part::Sense && !patch.payload.empty())
                aimAtTheSense(patch);
            else
                aimAtAField(patch);
            return true;
        }
        const std::optional<unsigned> answer = anAnswer();
        if (!answer)
            return false;
        PlacedPatch& patch = insert(*answer);
        if (choice < kAimsAtAField)
            aimAtAField(patch);
        else
            aimAtTheEnding(patch);
        return true;
    }

    /// One of the aims of `apply`, or now and then `overwriteARunOfData`. False where it found nothing to change.
    bool applyAny()
    {
        constexpr unsigned kRunsOfData = 4; // One mutation in so many.
        return oneIn(kRunsOfData) ? overwriteARunOfData() || apply() : apply();
    }

    /// A run of the data of any answer seen, wherever in its answered part, overwritten at once: a discovery takes
    /// hundreds of answers and only a few inputs a second, so the aims above, which try one field of an answer near
    /// the patches an input has, would reach a byte of data in a given answer hardly ever. Each answer is as likely,
    /// and each input tries several bytes of it: all of one value at the edges, random ones, or those that were there
    /// with their top bits flipped, so that a small number turns large and a large one small. False where no answer
    /// seen had data.
    bool overwriteARunOfData()
    {
        std::vector<unsigned> answers;
        for (unsigned answer = 1; answer <= m_shapes.size(); ++answer) {
            if (!m_shapes[answer - 1].bytes.empty())
                answers.push_back(answer);
        }
        if (answers.empty())
            return false;
        const unsigned answer = answers[below(answers.size())];
        const std::vector<std::uint8_t>& answered = m_shapes[answer - 1].bytes;
        const std::size_t offset = below(answered.size());
        constexpr std::size_t kLongestRun = 16;
        constexpr unsigned kRunLengths = 5; // 1, 2, 4, 8 and 16 bytes.
        const std::size_t length = std::min(answered.size() - offset, kLongestRun >> below(kRunLengths));
        PlacedPatch& patch = insert(answer);
        patch.place = static_cast<std::uint16_t>(offset);
        patch.payload.assign(answered.begin() + static_cast<std::ptrdiff_t>(offset),
                             answered.begin() + static_cast<std::ptrdiff_t>(offset + length));
        constexpr unsigned kFills = 3;
        const unsigned fill = below(kFills);
        const auto edge = static_cast<std::uint8_t>(aNumberNear({}));
        constexpr std::uint8_t kTopBits = 0xF0;
        for (std::uint8_t& byte : patch.payload)
            byte = fill == 0 ? edge : fill == 1 ? static_cast<std::uint8_t>(m_random()) : byte ^ kTopBits;
        return true;
    }

    const std::vector<PlacedPatch>& patches() const { return m_patches; }

private:
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : m_random() % bound; }
    bool oneIn(unsigned times) { return below(times) == 0; }

    const AnswerShape* shapeOf(unsigned answer) const
    {
        return answer >= 1 && answer <= m_shapes.size() ? &m_shapes[answer - 1] : nullptr;
    }

    /// One that an input reaches: that of a patch, or one seen since, mostly within a skip of it.
    std::optional<unsigned> anAnswer()
    {
        constexpr unsigned kAnywhere = 8;
        if (oneIn(kAnywhere) && !m_shapes.empty())
            return 1 + static_cast<unsigned>(below(m_shapes.size()));
        const unsigned from = m_patches.empty() ? 1 : m_patches[below(m_patches.size())].answer;
        if (oneIn(2) && !m_patches.empty())
            return from;
        if (m_shapes.size() < from)
            return std::nullopt;
        const std::size_t later = std::min<std::size_t>(m_shapes.size() - from, kLongestSkip);
        return from + static_cast<unsigned>(below(later + 1));
    }

    /// After every patch of the same answer, so that it changes what they left.
    PlacedPatch& insert(unsigned answer)
    {
        const auto after = std::find_if(m_patches.begin(), m_patches.end(),
                                        [answer](const PlacedPatch& patch) { return patch.answer > answer; });
        return *m_patches.insert(after, PlacedPatch{.answer = answer});
    }

    void aimAtAField(PlacedPatch& patch)
    {
        const AnswerShape* shape = shapeOf(patch.answer);
        const std::span<const std::uint8_t> answered = shape ? std::span(shape->bytes) : std::span<std::uint8_t>();
        const std::size_t offset = aFieldOf(shape);
        patch.place = static_cast<std::uint16_t>(offset);

        constexpr unsigned kCuts = 20;
        if (oneIn(kCuts)) {
            patch.payload.clear();
            return;
        }
        constexpr std::size_t kWidths[] = {1, 1, 1, 2, 2, 4};
        const std::size_t width = kWidths[below(std::size(kWidths))];
        const bool bigEndian = oneIn(2);
        std::uint64_t now = 0;
        for (std::size_t index = 0; index < width; ++index) {
            const std::uint8_t byte = offset + index < answered.size() ? answered[offset + index] : 0;
            now |= std::uint64_t{byte} << (8U * (bigEndian ? width - 1 - index : index));
        }
        const std::size_t remaining = offset < answered.size() ? answered.size() - offset : 0;
        patch.payload = bytesOf(aNumberNear({now, remaining}), width, bigEndian);
    }

    /// Within the kept answer, where there is one: its header, a byte that holds a small number, or any byte of it;
    /// and now and then any offset, beyond what was answered as well.
    std::size_t aFieldOf(const AnswerShape* shape)
    {
        const std::size_t answered = shape ? shape->bytes.size() : 0;
        constexpr unsigned kAims = 20;
        constexpr unsigned kHeaders = 8;
        constexpr unsigned kFields = 15;
        constexpr unsigned kAnswered = 18;
        const unsigned choice = below(kAims);
        if (choice < kHeaders || answered == 0) {
            const std::size_t room = answered == 0 ? std::min(shape ? shape->transfer : 0, kLongestHeader) : answered;
            constexpr unsigned kHeaderSizes = 4; // 8, 16, 32 and 64 bytes.
            return below(std::min(room, kShortestHeader << below(kHeaderSizes)));
        }
        if (choice < kFields && !shape->fields.empty())
            return shape->fields[below(shape->fields.size())];
        if (choice < kAnswered)
            return below(answered);
        return below(kFirstOutcomePlace);
    }

    /// A byte of a given sense, mostly of its start, where the additional length stands and, in the descriptor format,
    /// the code and length of the first descriptor: a whole sense of a form is hardly built at random, but the lengths
    /// in one that a seed gives are as much in doubt as those of an answer.
    void aimAtTheSense(PlacedPatch& patch)
    {
        constexpr std::size_t kSenseHeader = 16;
        std::vector<std::uint8_t>& sense = patch.payload;
        const std::size_t offset = below(oneIn(4) ? sense.size() : std::min(sense.size(), kSenseHeader));
        sense[offset] = static_cast<std::uint8_t>(aNumberNear({sense[offset], sense.size() - offset}));
    }

    /// An answer that ended with a sense gets that sense with one of its lengths or codes changed, or, now and then, a
    /// reported sense length at the edges. The forms of sense come up alike, however few answers have one of them: the
    /// descriptors of the ATA pass-throughs are only a few among the fixed-format senses of the failures. False where
    /// no answer seen had a sense.
    bool aimAtTheSenseOfAnAnswer()
    {
        std::array<std::vector<unsigned>, 2> forms;
        for (unsigned answer = 1; answer <= m_shapes.size(); ++answer) {
            const std::vector<std::uint8_t>& sense = m_shapes[answer - 1].sense;
            if (!sense.empty())
                forms[hasDescriptors(sense) ? 1 : 0].push_back(answer);
        }
        const bool descriptors = forms[0].empty() || (!forms[1].empty() && oneIn(2));
        const std::vector<unsigned>& answers = forms[descriptors ? 1 : 0];
        if (answers.empty())
            return false;
        const unsigned answer = answers[below(answers.size())];
        const std::vector<std::uint8_t>& sense = m_shapes[answer - 1].sense;
        PlacedPatch& patch = insert(answer);

        constexpr unsigned kLengths = 5;
        if (oneIn(kLengths)) {
            patch.place = placeOf(Part::SenseLength);
            constexpr std::size_t kWidth = 4;
            patch.payload = bytesOf(aNumberNear({sense.size(), kLongestPayload}), kWidth, false);
            return true;
        }
        // The additional length of the sense, and the code and length of the first descriptor or the additional sense
        // code and its qualifier; now and then any byte.
        constexpr std::size_t kDescriptorFields[] = {7, 8, 9};
        constexpr std::size_t kFixedFields[] = {7, 12, 13};
        const std::span<const std::size_t> fields = descriptors ? kDescriptorFields : kFixedFields;
        std::size_t offset = fields[below(fields.size())];
        if (offset >= sense.size() || oneIn(4))
            offset = below(sense.size());
        patch.place = placeOf(Part::Sense);
        patch.payload = sense;
        patch.payload[offset] = static_cast<std::uint8_t>(aNumberNear({sense[offset], sense.size() - offset}));
        return true;
    }

    /// A count or length of how the command ended, at the edges of the transfer and of what was answered.
    void aimAtTheEnding(PlacedPatch& patch)
    {
        patch.place = placeOf(static_cast<Part>(1 + below(kOutcomeParts)));
        const AnswerShape* shape = shapeOf(patch.answer);
        const std::uint64_t number = shape ? aNumberNear({shape->transfer, shape->bytes.size()}) : aNumberNear({});
        constexpr std::size_t kWidth = 4;
        patch.payload = bytesOf(number, kWidth, false);
    }

    /// One of the numbers at the edges of a field, or one next to those given, or any.
    std::uint64_t aNumberNear(std::initializer_list<std::uint64_t> near)
    {
        constexpr std::uint64_t kEdges[] = {0,
                                            1,
                                            0x7F,
                                            0x80,
                                            0xFF,
                                            0x100,
                                            0x7FFF,
                                            0x8000,
                                            0xFFFF,
                                            0x7FFFFFFF,
                                            0x80000000,
                                            0xFFFFFFFF,
                                            ~std::uint64_t{0}};
        if (near.size() > 0 && oneIn(2)) {
            const std::uint64_t number = near.begin()[below(near.size())];
            constexpr std::int64_t kSteps[] = {-1, 1, 2};
            return oneIn(4) ? number * 2 : number + static_cast<std::uint64_t>(kSteps[below(std::size(kSteps))]);
        }
        if (oneIn(4))
            return m_random() | std::uint64_t{m_random()} << 32U;
        return kEdges[below(std::size(kEdges))];
    }

    std::minstd_rand m_random;
    const AnswerShapes& m_shapes;
    std::vector<PlacedPatch> m_patches;
};

} // namespace

void observeAnswers(Sim::Server& server, unsigned key)
{
    AnswerShapes* shapes = &shapesByKey()[key];
    auto answers = std::make_shared<unsigned>(0);
    server.inject({.afterwards = [shapes, answers](Sim::Request& request, Sim::Outcome& outcome) {
        if (!countsAsAnswer(request))
            return;
        const unsigned index = (*answers)++;
        if (shapes->size() <= index)
            shapes->resize(index + 1);
        keepShape(request, outcome, (*shapes)[index]);
    }});
}

const AnswerShapes& answerShapes(unsigned key)
{
    static const AnswerShapes none;
    const auto found = shapesByKey().find(key);
    return found == shapesByKey().end() ? none : found->second;
}

std::size_t mutatePatches(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                          std::size_t prefixSize, EngineMutation engine)
{
    // The engine's own mutations on every other call, with a seed of their own.
    if (size < prefixSize || seed % 2 == 0)
        return engine(data, size, maxSize);
    const std::span<const std::uint8_t> prefix(data, prefixSize);
    const unsigned key = prefixSize > 0 ? data[0] : 0;
    const AnswerShapes& shapes = answerShapes(key);
    Mutation mutation(seed / 2, shapes, placedPatchesFrom({data + prefixSize, size - prefixSize}));
    if (!mutation.applyAny())
        return engine(data, size, maxSize);
    const std::optional<std::vector<std::uint8_t>> mutated = encode(prefix, mutation.patches(), shapes);
    if (!mutated || mutated->size() > maxSize)
        return engine(data, size, maxSize);
    std::memcpy(data, mutated->data(), mutated->size());
    return mutated->size();
}

} // namespace Fuzz
