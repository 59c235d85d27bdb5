#include "fuzz/patch_mutator.h"

#include "commands/dictionary/dictionary.h"
#include "fuzz/fuzz_server.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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

/// The shapes of the answers by the prefix of their inputs, as many prefixes as `kMostPrefixes`.
class ShapesByPrefix {
public:
    /// Those of `prefix`, kept from now on where none were, in the place of those used least lately once there is no
    /// room. They live on as long as an observation holds them.
    std::shared_ptr<AnswerShapes> keep(std::span<const std::uint8_t> prefix)
    {
        Prefix key(prefix.begin(), prefix.end());
        auto found = m_kept.find(key);
        if (found == m_kept.end()) {
            if (m_kept.size() >= kMostPrefixes)
                m_kept.erase(std::ranges::min_element(m_kept, {}, [](const auto& kept) { return kept.second.used; }));
            found = m_kept.emplace(std::move(key), Kept{.shapes = std::make_shared<AnswerShapes>()}).first;
        }
        found->second.used = ++m_uses;
        return found->second.shapes;
    }

    /// Those of `prefix`, or none.
    const AnswerShapes* find(std::span<const std::uint8_t> prefix)
    {
        const auto found = m_kept.find(Prefix(prefix.begin(), prefix.end()));
        if (found == m_kept.end())
            return nullptr;
        found->second.used = ++m_uses;
        return found->second.shapes.get();
    }

private:
    using Prefix = std::vector<std::uint8_t>;

    struct Kept {
        std::shared_ptr<AnswerShapes> shapes;
        std::uint64_t used = 0; ///< When they were last observed or mutated, in uses of any.
    };

    std::map<Prefix, Kept> m_kept;
    std::uint64_t m_uses = 0;
};

ShapesByPrefix& shapesByPrefix()
{
    static ShapesByPrefix shapes;
    return shapes;
}

void keepShape(const Sim::Request& request, const Sim::Outcome& outcome, bool isController, AnswerShape& shape)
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
    shape.declared = isController ? declaredFields(shape.bytes, shape.transfer) : std::vector<DeclaredField>{};
    shape.compared.clear();
}

/// The words of a member's name that make it an offset, a length or a count, in lower case.
constexpr std::string_view kFieldWords[] = {"offset", "len",   "count", "size", "num",
                                            "max",    "index", "total", "entr", "shift"};
/// So many elements of an array are taken, of a number or of a nested payload: the fields that decide lie in the
/// first ones as in the rest.
constexpr std::size_t kMostElements = 32;
constexpr unsigned kDeepestNesting = 3;

bool namesAField(std::string_view name)
{
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return std::ranges::any_of(kFieldWords, [&](std::string_view word) { return lower.find(word) != lower.npos; });
}

/// Of a number of the dictionary's types, which it gives without their prefix "KV_"; 0 for any other type.
std::size_t widthOfNumber(std::string_view type)
{
    constexpr std::pair<std::string_view, std::size_t> kNumbers[] = {
        {"BYTE", 1}, {"WORD", 2}, {"DWORD", 4}, {"QWORD", 8}};
    const auto* found = std::ranges::find(kNumbers, type, &std::pair<std::string_view, std::size_t>::first);
    return found == std::end(kNumbers) ? 0 : found->second;
}

/// The fields of payload `structure` at `base` that lie within `limit` bytes, nested payloads too. The payload is one
/// of `copies`, as the elements of the arrays that hold it.
void addFieldsOf(std::uint32_t structure, std::size_t base, std::size_t limit, unsigned depth, std::size_t copies,
                 std::vector<DeclaredField>& fields)
{
    const StructureInstance& instance = structureInstances[structure];
    for (std::uint32_t index = instance.firstMember; index < instance.memberEnd; ++index) {
        const MemberInstance& member = memberInstances[index];
        if (member.structureIndex != structure)
            continue;
        std::string_view type(member.type);
        constexpr std::string_view kArray = " []";
        const bool isArray = type.ends_with(kArray);
        if (isArray)
            type.remove_suffix(kArray.size());
        const std::size_t width = widthOfNumber(type);
        const StructureHandle nested = width == 0 ? findStructure(type, nullptr) : StructureHandle{};
        const std::size_t stride = width != 0 ? width : getStructureSize(nested);
        // A byte array is text or a bit map.
        const bool isField =
            width != 0 ? namesAField(member.name) && !(isArray && width == 1) : stride != 0 && depth < kDeepestNesting;
        if (!isField)
            continue;
        const std::size_t elements = std::min<std::size_t>(isArray ? member.size / stride : 1, kMostElements);
        for (std::size_t element = 0; element < elements; ++element) {
            const std::size_t offset = base + member.offset + element * stride;
            if (offset >= limit || fields.size() >= kMostFields)
                break;
            const std::size_t copiesOfEach =
                std::min<std::size_t>(copies * elements, std::numeric_limits<std::uint16_t>::max());
            if (width == 0)
                addFieldsOf(nested.index, offset, limit, depth + 1, copiesOfEach, fields);
            else if (offset + width <= limit)
                fields.push_back({static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(width),
                                  static_cast<std::uint16_t>(copiesOfEach)});
        }
    }
}

/// A payload of the dictionary as an answer is matched with it.
struct DeclaredPayload {
    std::uint32_t size = 0;
    std::optional<std::uint32_t> totalLengthAt; ///< The offset of its `dwTotalStructureLength`.
    std::vector<DeclaredField> fields;
};

/// Built once the library has filled the dictionary.
const std::vector<DeclaredPayload>& declaredPayloads()
{
    static std::vector<DeclaredPayload> payloads;
    static std::uint32_t built = 0;
    if (built == structureInstanceCount)
        return payloads;
    payloads.clear();
    for (std::uint32_t index = 0; index < structureInstanceCount; ++index) {
        DeclaredPayload& payload = payloads.emplace_back(DeclaredPayload{.size = structureInstances[index].size});
        if (const MemberInstance* total = findMember({index, nullptr}, "dwTotalStructureLength"))
            payload.totalLengthAt = total->offset;
        addFieldsOf(index, 0, std::min<std::size_t>(payload.size, kKeptBytes), 0, 1, payload.fields);
    }
    built = structureInstanceCount;
    return payloads;
}

/// The comparisons that the tool makes while the answers are observed, each kept under the answer that came last. A
/// slot of the table takes the first comparison that falls on it since that answer: the first are those of the answer's
/// own parser, and the later ones of what the tool did with what it parsed.
struct TracedSlot {
    Comparison comparison;
    unsigned round = 0;
};

struct Tracer {
    AnswerShapes* shapes = nullptr; ///< None while no answers are observed.
    std::size_t answer = 0;         ///< The index in `shapes` of the one that came last.
    unsigned round = 1;             ///< Of that answer: a slot of an earlier round is free.
    static constexpr unsigned kSlotBits = 9;
    // NOLINTBEGIN(*-avoid-c-arrays): their accesses are the hottest of the fuzz targets.
    TracedSlot slots[1U << kSlotBits]{};
    std::uint16_t taken[1U << kSlotBits]{}; ///< The slots that this round took, in their order.
    // NOLINTEND(*-avoid-c-arrays)
    unsigned takenCount = 0;
};

constinit Tracer tracer{};

/// Enough for the parser of an answer, and few beside the comparisons of what the tool does with what it parsed.
constexpr unsigned kComparisonsOfAnAnswer = 1024;

/// The comparisons noted since the last answer go to its shape.
void keepComparisons()
{
    if (tracer.shapes && tracer.answer < tracer.shapes->size()) {
        std::vector<Comparison>& compared = (*tracer.shapes)[tracer.answer].compared;
        compared.clear();
        for (unsigned index = 0; index < tracer.takenCount; ++index)
            compared.push_back(tracer.slots[tracer.taken[index]].comparison);
    }
    tracer.takenCount = 0;
    ++tracer.round;
}

/// The observation of answers ends with the injection that holds it: what the last answer's readers compared is kept.
struct Observation {
    Observation() = default;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation()
    {
        if (tracer.shapes == shapes.get()) {
            keepComparisons();
            tracer.shapes = nullptr;
            comparisonsToNote = 0;
        }
    }

    std::shared_ptr<AnswerShapes> shapes;
    unsigned answers = 0;
    bool isController = false; ///< Whether the command that arrived last is a controller's BMIC command.
};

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
        // Beyond those, at a declared field and at a compared limit; where no answer has one, one of those above.
        constexpr unsigned kAimsAtADeclaredField = kAims + 6;
        constexpr unsigned kAllAims = kAimsAtADeclaredField + 3;
        unsigned choice = below(kAllAims);
        if (choice >= kAims) {
            if (choice < kAimsAtADeclaredField ? aimAtADeclaredField() : aimAtAComparedLimit())
                return true;
            choice = below(kAims);
        }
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

    /// Of the answers that `has` picks, mostly one that the input reaches near its patches, else any.
    template <typename Has>
    std::optional<unsigned> anAnswerWith(Has has)
    {
        if (oneIn(2)) {
            const std::optional<unsigned> near = anAnswer();
            if (near && shapeOf(*near) && has(*shapeOf(*near)))
                return near;
        }
        std::vector<unsigned> answers;
        for (unsigned answer = 1; answer <= m_shapes.size(); ++answer) {
            if (has(m_shapes[answer - 1]))
                answers.push_back(answer);
        }
        if (answers.empty())
            return std::nullopt;
        return answers[below(answers.size())];
    }

    /// An offset, a length or a count that the payload of a controller's answer declares, wherever it lies, set to a
    /// value at the end of the answer or of the buffer, just past it or far past it. False where no answer has one.
    bool aimAtADeclaredField()
    {
        const std::optional<unsigned> answer =
            anAnswerWith([](const AnswerShape& shape) { return !shape.declared.empty(); });
        if (!answer)
            return false;
        const AnswerShape& shape = *shapeOf(*answer);
        const DeclaredField field = aDeclaredField(shape.declared);
        std::uint64_t now = 0;
        for (std::size_t index = field.width; index-- > 0;)
            now = now << 8U | shape.bytes[field.offset + index];
        PlacedPatch& patch = insert(*answer);
        patch.place = field.offset;
        patch.payload = bytesOf(aNumberPastTheEnd(shape, field.offset, field.width, now), field.width, false);
        return true;
    }

    /// One of `fields`, each kind as likely: a field of the elements of an array is taken as often as one alone, so
    /// that the counts and sizes beside an array of a hundred entries are not drowned by them.
    DeclaredField aDeclaredField(const std::vector<DeclaredField>& fields)
    {
        constexpr unsigned kTries = 64;
        DeclaredField field;
        for (unsigned tries = 0; tries < kTries; ++tries) {
            field = fields[below(fields.size())];
            if (oneIn(field.copies))
                break;
        }
        return field;
    }

    /// Of a field at `offset`: at the end of the answer or of the transfer, counted from the answer's start or from the
    /// field, or one before or after; far past them; or at the edges of the field's width.
    std::uint64_t aNumberPastTheEnd(const AnswerShape& shape, std::size_t offset, std::size_t width, std::uint64_t now)
    {
        const std::uint64_t ends[] = {shape.answered, shape.transfer, shape.answered - std::min(shape.answered, offset),
                                      shape.transfer - std::min(shape.transfer, offset)};
        constexpr std::uint64_t kFar = 0x10000;
        const std::uint64_t far[] = {2 * shape.transfer, 16 * shape.transfer, shape.transfer + kFar};
        switch (below(4)) {
        case 0:
        case 1:
            return ends[below(std::size(ends))] + aStep();
        case 2:
            return far[below(std::size(far))];
        default:
            return oneIn(2) ? now + aStep() : anEdgeOf(width);
        }
    }

    /// -1, 0 or 1.
    std::uint64_t aStep() { return below(3) - 1; }

    /// 0, 1, the largest number of `width` bytes or the one before, or the top bit alone.
    std::uint64_t anEdgeOf(std::size_t width)
    {
        const std::uint64_t largest =
            width >= sizeof(std::uint64_t) ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
        const std::uint64_t edges[] = {0, 1, largest, largest - 1, largest / 2 + 1};
        return edges[below(std::size(edges))];
    }

    /// A number of an answer that the tool compared with another, most likely a limit of the code such as the size
    /// of a table, set to that limit, one before it or one after, or to the edges of its width: a check with `<=`
    /// where `<` was meant fails at the limit alone. The number is found where the answer holds its value, or else an
    /// answer shortly before it: the tool may check a number only once later answers have come, as that of an area
    /// that it reads in pieces and checks whole. One that no answer holds was computed. False where no answer has a
    /// comparison, or none was found.
    bool aimAtAComparedLimit()
    {
        const std::optional<unsigned> answer =
            anAnswerWith([](const AnswerShape& shape) { return !shape.compared.empty(); });
        if (!answer)
            return false;
        const AnswerShape& shape = *shapeOf(*answer);
        constexpr unsigned kTries = 8;
        constexpr unsigned kEarlierAnswers = 16;
        for (unsigned tries = 0; tries < kTries; ++tries) {
            const Comparison& comparison = shape.compared[below(shape.compared.size())];
            // A constant of the code is never what the answer holds.
            const bool secondIsTheAnswers = comparison.firstIsFixed || oneIn(2);
            const std::uint64_t value = secondIsTheAnswers ? comparison.second : comparison.first;
            const std::uint64_t limit = secondIsTheAnswers ? comparison.first : comparison.second;
            std::optional<PlaceOfANumber> place;
            unsigned holder = *answer;
            for (; holder >= 1 && *answer - holder <= kEarlierAnswers; --holder) {
                place = aPlaceHolding(shapeOf(holder)->bytes, value, comparison.width);
                if (place)
                    break;
            }
            if (!place)
                continue;
            PlacedPatch& patch = insert(holder);
            patch.place = static_cast<std::uint16_t>(place->offset);
            constexpr unsigned kEdges = 5;
            const std::uint64_t number = oneIn(kEdges) ? anEdgeOf(place->width) : limit + aStep();
            patch.payload = bytesOf(number, place->width, place->bigEndian);
            return true;
        }
        return false;
    }

    struct PlaceOfANumber {
        std::size_t offset = 0;
        std::size_t width = 1;
        bool bigEndian = false;
    };

    /// One of the places where `bytes` hold `value` as a number of a width up to `widest`, either byte order. Not 0,
    /// which empty space holds everywhere.
    std::optional<PlaceOfANumber> aPlaceHolding(std::span<const std::uint8_t> bytes, std::uint64_t value,
                                                std::size_t widest)
    {
        if (value == 0)
            return std::nullopt;
        std::vector<std::size_t> widths;
        for (const std::size_t width : {1, 2, 4, 8}) {
            if (width <= std::max<std::size_t>(widest, 1) && (width == 8 || value >> (8 * width) == 0))
                widths.push_back(width);
        }
        if (widths.empty())
            return std::nullopt;
        PlaceOfANumber place{.width = widths[below(widths.size())], .bigEndian = oneIn(2)};
        const std::vector<std::uint8_t> wanted = bytesOf(value, place.width, place.bigEndian);
        unsigned found = 0;
        for (std::size_t offset = 0; offset + place.width <= bytes.size(); ++offset) {
            if (std::equal(wanted.begin(), wanted.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)) &&
                below(++found) == 0)
                place.offset = offset;
        }
        if (found == 0)
            return std::nullopt;
        return place;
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

void observeAnswers(Sim::Server& server, std::span<const std::uint8_t> prefix)
{
    auto observation = std::make_shared<Observation>();
    observation->shapes = shapesByPrefix().keep(prefix);
    keepComparisons(); // Those of an earlier observation that has not ended.
    tracer.shapes = nullptr;
    comparisonsToNote = 0;
    // The filter sees each command as it arrives, before its answer comes.
    const Sim::CommandFilter arriving{.where = [observation](const Sim::CommandRecord& command) {
        observation->isController = command.protocol == Sim::Protocol::Bmic;
        return true;
    }};
    server.inject({.filter = arriving, .afterwards = [observation](Sim::Request& request, Sim::Outcome& outcome) {
                       if (!countsAsAnswer(request))
                           return;
                       keepComparisons();
                       AnswerShapes& shapes = *observation->shapes;
                       const unsigned index = observation->answers++;
                       if (shapes.size() <= index)
                           shapes.resize(index + 1);
                       keepShape(request, outcome, observation->isController, shapes[index]);
                       tracer.shapes = observation->shapes.get();
                       tracer.answer = index;
                       comparisonsToNote = kComparisonsOfAnAnswer;
                   }});
}

std::vector<DeclaredField> declaredFields(std::span<const std::uint8_t> answer, std::size_t transfer)
{
    const std::vector<DeclaredPayload>& payloads = declaredPayloads();
    std::vector<std::uint32_t> matching;
    for (std::uint32_t index = 0; index < payloads.size(); ++index) {
        const DeclaredPayload& payload = payloads[index];
        bool matches = payload.size == transfer;
        if (!matches && payload.totalLengthAt && payload.size < transfer) {
            constexpr std::size_t kWidth = 4;
            const std::size_t at = *payload.totalLengthAt;
            std::uint64_t total = 0;
            for (std::size_t byte = kWidth; at + kWidth <= answer.size() && byte-- > 0;)
                total = total << 8U | answer[at + byte];
            matches = total == transfer;
        }
        if (matches)
            matching.push_back(index);
    }
    // The same payloads match the answers of a command every time: their fields are merged once.
    static std::map<std::vector<std::uint32_t>, std::vector<DeclaredField>> merged;
    static std::uint32_t mergedFrom = 0; // So many payloads the dictionary had.
    if (mergedFrom != structureInstanceCount) {
        merged.clear();
        mergedFrom = structureInstanceCount;
    }
    auto [found, isNew] = merged.try_emplace(matching);
    if (isNew) {
        for (const std::uint32_t index : matching) {
            for (const DeclaredField& field : payloads[index].fields) {
                if (found->second.size() < kMostFields &&
                    std::ranges::find(found->second, field) == found->second.end())
                    found->second.push_back(field);
            }
        }
    }
    std::vector<DeclaredField> fields;
    std::ranges::copy_if(found->second, std::back_inserter(fields), [&](const DeclaredField& field) {
        return field.offset + std::size_t{field.width} <= answer.size();
    });
    return fields;
}

// Its own accesses need no checks, and would double what it costs.
__attribute__((no_sanitize("address", "undefined"))) void noteComparison(std::uint64_t first, std::uint64_t second,
                                                                         unsigned width, bool firstIsFixed)
{
    if (comparisonsToNote == 0 || !tracer.shapes)
        return;
    --comparisonsToNote;
    // A test against 0 is no limit; two addresses, or two hashes: no field of an answer holds such numbers.
    constexpr std::uint64_t kLargestField = 0xFFFFFFFF;
    if ((firstIsFixed && first == 0) || (first > kLargestField && second > kLargestField))
        return;
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t kMix = 0xBF58476D1CE4E5B9;
    const std::uint64_t hash = ((first * kSpread) ^ (second + width)) * kMix;
    const auto index = static_cast<std::uint16_t>(hash >> (64 - Tracer::kSlotBits));
    TracedSlot& slot = tracer.slots[index];
    if (slot.round == tracer.round)
        return;
    tracer.taken[tracer.takenCount++] = index;
    slot = {.comparison = {first, second, static_cast<std::uint8_t>(width), firstIsFixed}, .round = tracer.round};
}

const AnswerShapes& answerShapes(std::span<const std::uint8_t> prefix)
{
    static const AnswerShapes none;
    const AnswerShapes* found = shapesByPrefix().find(prefix);
    return found ? *found : none;
}

std::size_t mutatePatches(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                          std::size_t prefixSize, EngineMutation engine)
{
    // The engine's own mutations on every other call, with a seed of their own.
    if (size < prefixSize || seed % 2 == 0)
        return engine(data, size, maxSize);
    const std::span<const std::uint8_t> prefix(data, prefixSize);
    const AnswerShapes& shapes = answerShapes(prefix);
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
