#include "commands/scsi_status.h"

#include "core/process_state.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

const char* SCSIStatus::DEFAULT_SUCCESS = ATTR_VALUE_STATUS_SUCCESS;
const char* SCSIStatus::DEFAULT_FAILURE = ATTR_VALUE_STATUS_FAILURE;
const char* SCSIStatus::DEFAULT_COMMUNICATION_ERROR = ATTR_VALUE_STATUS_COMMUNICATION_ERROR;

namespace {

constexpr std::uint8_t kAny = SCSIStatus::kAny;

struct StatusTables {
    std::vector<SCSIStatus::Mapping<SCSIStatus::StatusKey>> delivered = {
        {{SCSIStatus::kCommandGood, SCSIStatus::kGood, 0, 0, 0}, SCSIStatus::DEFAULT_SUCCESS},
        {{SCSIStatus::kDataUnderrun, kAny, kAny, kAny, kAny}, SCSIStatus::DEFAULT_SUCCESS},
        {{SCSIStatus::kDataOverrun, kAny, kAny, kAny, kAny}, SCSIStatus::DEFAULT_SUCCESS},
        {{SCSIStatus::kInvalidCommand, kAny, kAny, kAny, kAny}, SCSIStatus::DEFAULT_FAILURE},
    };
    std::vector<SCSIStatus::Mapping<std::int32_t>> undelivered = {{0, SCSIStatus::DEFAULT_SUCCESS}};
};

bool matches(const SCSIStatus::StatusKey& key, const SCSIStatus& status)
{
    const auto admits = [](std::uint8_t wanted, std::uint8_t actual) { return wanted == kAny || wanted == actual; };
    return (key.commandStatus == SCSIStatus::kAnyCommandStatus || key.commandStatus == status.getCommandStatus()) &&
           admits(key.scsiStatus, status.getScsiStatus()) && admits(key.senseKey, status.getSenseKey()) &&
           admits(key.asc, status.getASC()) && admits(key.ascq, status.getASCQ());
}

template <typename Key>
void removeRow(std::vector<SCSIStatus::Mapping<Key>>& table, const Key& key)
{
    std::erase_if(table, [&](const auto& row) { return row.key == key; });
}

template <typename Key>
void appendRow(std::vector<SCSIStatus::Mapping<Key>>& table, const Key& key, const char* text)
{
    removeRow(table, key);
    table.push_back({key, text});
}

} // namespace

bool SCSIStatus::recordOutcome(std::int32_t lowLevelStatus, std::uint16_t commandStatus, std::uint8_t scsiStatus,
                               const SenseData& sense, bool sent)
{
    m_outcome = {lowLevelStatus};
    if (!isDelivered())
        return false;
    if (commandStatus == kCommandGood && scsiStatus == kGood)
        return sent;

    m_outcome = {0, commandStatus, scsiStatus, sense.key(), sense.asc(), sense.ascq(), sense.keySpecific()};
    return isLengthMismatch(commandStatus);
}

const char* SCSIStatus::findStatusText() const
{
    if (isDelivered()) {
        for (const auto& row : statusTable())
            if (matches(row.key, *this))
                return row.text;
        return nullptr;
    }
    for (const auto& row : lowLevelStatusTable())
        if (row.key == getLowLevelStatus())
            return row.text;
    return DEFAULT_COMMUNICATION_ERROR;
}

const char* SCSIStatus::getStatusString() const
{
    const char* text = findStatusText();
    return text ? text : DEFAULT_FAILURE;
}

bool SCSIStatus::hasStatusString() const
{
    return findStatusText() != nullptr;
}

std::vector<SCSIStatus::Mapping<SCSIStatus::StatusKey>>& SCSIStatus::statusTable()
{
    return Core::processState<StatusTables>().delivered;
}

std::vector<SCSIStatus::Mapping<std::int32_t>>& SCSIStatus::lowLevelStatusTable()
{
    return Core::processState<StatusTables>().undelivered;
}

void SCSIStatus::addStatusMapping(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                  std::uint8_t asc, std::uint8_t ascq, const char* text)
{
    appendRow(statusTable(), {commandStatus, scsiStatus, senseKey, asc, ascq}, text);
}

void SCSIStatus::removeStatusMapping(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                     std::uint8_t asc, std::uint8_t ascq)
{
    removeRow(statusTable(), {commandStatus, scsiStatus, senseKey, asc, ascq});
}

void SCSIStatus::addLowLevelStatusMapping(std::int32_t lowLevelStatus, const char* text)
{
    appendRow(lowLevelStatusTable(), lowLevelStatus, text);
}

void SCSIStatus::removeLowLevelStatusMapping(std::int32_t lowLevelStatus)
{
    removeRow(lowLevelStatusTable(), lowLevelStatus);
}
