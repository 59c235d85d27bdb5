#include "sim/file/machine_json.h"

#include "sim/host/pci_identity.h"
#include "sim/model/keys.h"

#include <nlohmann/json.hpp>

#include <set>

namespace Sim {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
constexpr std::string_view kControllersKey = "controllers";
constexpr std::size_t kControllerDepth = 2; ///< In the list under the machine's key of controllers.

class Reader final : public Keys {
public:
    Reader(const Json& json, std::string place) : m_json(json), m_place(std::move(place)) {}

    void read(const Visit& visit)
    {
        visit(*this);
        if (!m_isRecord)
            return;
        for (const auto& item : m_json.items()) {
            if (!m_known.contains(item.key()))
                refuse("unknown key \"" + item.key() + '"');
        }
    }

    bool isReading() const override { return true; }

private:
    void expect(bool holds, const std::string& what) const
    {
        if (!holds)
            refuse("expected " + what);
    }

    std::string place() const override { return m_place; }

    void boolean(bool& member) override
    {
        expect(m_json.is_boolean(), "true or false");
        member = m_json.get<bool>();
    }

    std::uint64_t natural(std::uint64_t, std::uint64_t highest) override
    {
        expect(m_json.is_number_unsigned() && m_json.get<std::uint64_t>() <= highest,
               "a whole number from 0 to " + std::to_string(highest));
        return m_json.get<std::uint64_t>();
    }

    std::int64_t integer(std::int64_t, std::int64_t lowest, std::int64_t highest) override
    {
        if (m_json.is_number_unsigned())
            return static_cast<std::int64_t>(natural(0, static_cast<std::uint64_t>(highest)));
        expect(m_json.is_number_integer() && m_json.get<std::int64_t>() >= lowest,
               "a whole number of at least " + std::to_string(lowest));
        return m_json.get<std::int64_t>();
    }

    void text(std::string& member) override
    {
        expect(m_json.is_string(), "a text");
        member = m_json.get<std::string>();
    }

    bool holdsValue(bool) override { return !m_json.is_null(); }
    void whole(const Visit& visit, VisitBlank) override { visit(*this); }

    void record() override
    {
        expect(m_json.is_object(), "an object");
        m_isRecord = true;
    }

    void key(std::string_view name, Presence presence, const Visit& visit) override
    {
        const std::string spelled(name);
        if (m_json.contains(spelled))
            entry(*m_known.insert(spelled).first, visit, nullptr);
        else if (presence == Presence::Required)
            refuse("the key \"" + spelled + "\" is missing");
    }

    std::size_t list(std::size_t) override
    {
        expect(m_json.is_array(), "a list");
        return m_json.size();
    }

    void element(std::size_t index, const Visit& visit, VisitBlank) override
    {
        Reader(m_json[index], m_place + '[' + std::to_string(index) + ']').read(visit);
    }

    std::vector<std::string> dictionary() override
    {
        expect(m_json.is_object(), "an object");
        std::vector<std::string> names;
        for (const auto& item : m_json.items())
            names.push_back(item.key());
        return names;
    }

    void entry(const std::string& name, const Visit& visit, VisitBlank) override
    {
        Reader(m_json.at(name), m_place.empty() ? name : m_place + '.' + name).read(visit);
    }

    const Json& m_json;
    std::string m_place;
    bool m_isRecord = false;
    std::set<std::string> m_known;
};

class Writer final : public Keys {
public:
    /// Leaves out the optional keys that `defaults` has too, with the same value.
    explicit Writer(const Json* defaults) : m_defaults(defaults) {}

    template <typename T>
    static Json write(T& value)
    {
        return written([&](Keys& keys) { keys.value(value); }, blank<T>);
    }

    /// Writes the record `value` with null under the key `leftOut`, for the caller to fill in.
    template <typename T>
    static Json writeWithout(T& value, std::string_view leftOut)
    {
        Writer writer(&defaultsFrom(blank<T>));
        writer.m_leftOut = leftOut;
        writer.value(value);
        return std::move(writer.m_json);
    }

    bool isReading() const override { return false; }

private:
    static const Json& defaultsFrom(VisitBlank visitBlank)
    {
        thread_local std::map<VisitBlank, Json> known;
        if (!known.contains(visitBlank)) {
            Writer writer(nullptr);
            visitBlank(writer);
            known[visitBlank] = std::move(writer.m_json);
        }
        return known[visitBlank];
    }

    static Json written(const Visit& visit, VisitBlank visitBlank)
    {
        Writer writer(&defaultsFrom(visitBlank));
        visit(writer);
        return std::move(writer.m_json);
    }

    std::string place() const override { return {}; }

    void boolean(bool& member) override { m_json = member; }
    void text(std::string& member) override { m_json = member; }

    std::uint64_t natural(std::uint64_t member, std::uint64_t) override
    {
        m_json = member;
        return member;
    }

    std::int64_t integer(std::int64_t member, std::int64_t, std::int64_t) override
    {
        m_json = member;
        return member;
    }

    bool holdsValue(bool modelHoldsValue) override { return modelHoldsValue; }
    void whole(const Visit& visit, VisitBlank visitBlank) override { m_json = written(visit, visitBlank); }

    void record() override
    {
        m_json = Json::object();
        m_isRecord = true;
    }

    void key(std::string_view name, Presence presence, const Visit& visit) override
    {
        const std::string spelled(name);
        if (m_json.contains(spelled))
            refuse("two states claim the key \"" + spelled + '"');
        if (name == m_leftOut) {
            m_json[spelled] = nullptr;
            return;
        }

        Writer inner(defaultOf(spelled));
        visit(inner);
        if (presence != Presence::Optional || !inner.isDefault())
            m_json[spelled] = std::move(inner.m_json);
    }

    std::size_t list(std::size_t size) override
    {
        m_json = Json::array();
        return size;
    }

    void element(std::size_t, const Visit& visit, VisitBlank visitBlank) override
    {
        m_json.push_back(written(visit, visitBlank));
    }

    std::vector<std::string> dictionary() override
    {
        m_json = Json::object();
        return {};
    }

    void entry(const std::string& name, const Visit& visit, VisitBlank visitBlank) override
    {
        m_json[name] = written(visit, visitBlank);
    }

    bool isDefault() const { return m_defaults && (m_isRecord ? m_json.empty() : m_json == *m_defaults); }

    /// Null when the defaults have no such key.
    const Json* defaultOf(const std::string& name) const
    {
        if (!m_defaults)
            return nullptr;
        const auto found = m_defaults->find(name);
        return found == m_defaults->end() ? nullptr : &*found;
    }

    const Json* m_defaults;
    std::string_view m_leftOut;
    Json m_json;
    bool m_isRecord = false;
};

/// Texts that came from the host, such as labels, need not be UTF-8.
std::string dumped(const Json& json)
{
    return json.dump(kIndent, ' ', false, Json::error_handler_t::replace);
}

/// `text` as the library writes it `depth` levels down: every line but the first starts further in. No value in the
/// file holds a line feed of its own, as the library writes one inside a string as "\n".
std::string indented(const std::string& text, std::size_t depth)
{
    const std::string lineStart = '\n' + std::string(depth * kIndent, ' ');
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t lineFeed = text.find('\n'); lineFeed != std::string::npos; lineFeed = text.find('\n', from)) {
        result.append(text, from, lineFeed - from).append(lineStart);
        from = lineFeed + 1;
    }
    return result.append(text, from);
}

/// The members of a list or an object `depth` levels down, each already indented for its place, laid out one to a
/// line as the library does.
std::string laidOut(char open, std::span<const std::string> members, char close, std::size_t depth)
{
    if (members.empty())
        return {open, close};
    std::string text(1, open);
    for (const std::string& member : members)
        text.append(&member == members.data() ? "\n" : ",\n").append((depth + 1) * kIndent, ' ').append(member);
    return text.append(1, '\n').append(depth * kIndent, ' ').append(1, close);
}

std::optional<std::string> findUnknownModel(const Machine& machine)
{
    for (const Controller& controller : machine.controllers) {
        if (!pciIdentityOf(controller))
            return "the controller catalogue has no model \"" + controller.model + '"';
    }
    return std::nullopt;
}

/// Yields what is wrong with the text, if anything.
std::optional<std::string> readInto(Machine& machine, std::string_view text)
{
    try {
        Reader(Json::parse(text), "").read([&](Keys& keys) { keys.value(machine); });
    } catch (const Json::exception& error) {
        const std::string message = error.what();
        return message.substr(message.find(' ') + 1); // Without the library's own error code.
    } catch (const Keys::Refusal& refusal) {
        return refusal.message;
    }
    if (auto fault = findUnknownModel(machine))
        return fault;
    return completeMachine(machine);
}

} // namespace

std::optional<Machine> parseMachine(std::string_view text, std::string& fault)
{
    Machine machine;
    if (const auto found = readInto(machine, text)) {
        fault = *found;
        return std::nullopt;
    }
    return machine;
}

std::string formatMachine(Machine& machine)
{
    std::vector<std::string> controllerTexts;
    for (Controller& controller : machine.controllers)
        controllerTexts.push_back(formatController(controller));
    return formatMachine(machine, controllerTexts);
}

std::string formatController(Controller& controller)
{
    return indented(dumped(Writer::write(controller)), kControllerDepth);
}

std::string formatMachine(Machine& machine, std::span<const std::string> controllerTexts)
{
    const Json machineWithoutControllers = Writer::writeWithout(machine, kControllersKey);
    std::vector<std::string> members;
    for (const auto& item : machineWithoutControllers.items()) {
        const std::string value = item.key() == kControllersKey
                                      ? laidOut('[', controllerTexts, ']', kControllerDepth - 1)
                                      : indented(dumped(item.value()), 1);
        members.push_back(dumped(Json(item.key())) + ": " + value);
    }
    return laidOut('{', members, '}', 0) + '\n';
}

} // namespace Sim
