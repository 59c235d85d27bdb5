#pragma once

#include "commands/sense_data.h"

#include <cstdint>
#include <vector>

/// The outcome of a command's last execution, and its translation into an ATTR_VALUE_STATUS_ text.
class SCSIStatus {
public:
    static constexpr std::uint8_t kGood = 0x00;
    static constexpr std::uint8_t kCheckCondition = 0x02;
    static constexpr std::uint8_t kTaskSetFull = 0x28;

    static constexpr std::uint16_t kCommandGood = 0;
    static constexpr std::uint16_t kDataUnderrun = 2;
    static constexpr std::uint16_t kDataOverrun = 3;
    static constexpr std::uint16_t kInvalidCommand = 4;

    /// The device had less or more to say than the buffer takes, which is no failure.
    static constexpr bool isLengthMismatch(std::uint16_t commandStatus)
    {
        return commandStatus == kDataUnderrun || commandStatus == kDataOverrun;
    }

    /// Whether the buffer of a delivered request holds the device's answer.
    static constexpr bool isCleanCompletion(std::uint16_t commandStatus, std::uint8_t scsiStatus)
    {
        return scsiStatus == kGood && (commandStatus == kCommandGood || isLengthMismatch(commandStatus));
    }

    virtual ~SCSIStatus() = default;

    /// False when the operating system or the driver refused the request; the low-level status then says why.
    bool isDelivered() const { return m_outcome.lowLevelStatus == 0; }
    std::int32_t getLowLevelStatus() const { return m_outcome.lowLevelStatus; }
    std::uint16_t getCommandStatus() const { return m_outcome.commandStatus; }
    std::uint8_t getScsiStatus() const { return m_outcome.scsiStatus; }
    std::uint8_t getSenseKey() const { return m_outcome.senseKey; }
    std::uint8_t getASC() const { return m_outcome.asc; }
    std::uint8_t getASCQ() const { return m_outcome.ascq; }
    std::uint16_t getSenseKeySpecific() const { return m_outcome.senseKeySpecific; }

    /// The text of the first row that matches the outcome, else the default failure or communication error.
    const char* getStatusString() const;

    /// False only for a delivered command that no row matches.
    bool hasStatusString() const;

    // The translation tables are process-wide and have no lock: extend them at start-up. They do not own their texts.

    static const char* DEFAULT_SUCCESS;
    static const char* DEFAULT_FAILURE;
    static const char* DEFAULT_COMMUNICATION_ERROR;

    /// Wildcards for the keys of a status mapping.
    static constexpr std::uint16_t kAnyCommandStatus = 0xFFFF;
    static constexpr std::uint8_t kAny = 0xFF;

    struct StatusKey {
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus;
        std::uint8_t senseKey;
        std::uint8_t asc;
        std::uint8_t ascq;

        bool operator==(const StatusKey&) const = default;
    };

    template <typename Key>
    struct Mapping {
        Key key;
        const char* text;
    };

    static std::vector<Mapping<StatusKey>>& statusTable();
    static std::vector<Mapping<std::int32_t>>& lowLevelStatusTable();

    /// A new row goes to the end, so every earlier wildcard row shadows it. It replaces a row with the same key.
    static void addStatusMapping(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                 std::uint8_t asc, std::uint8_t ascq, const char* text);
    static void removeStatusMapping(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                    std::uint8_t asc, std::uint8_t ascq);
    static void addLowLevelStatusMapping(std::int32_t lowLevelStatus, const char* text);
    static void removeLowLevelStatusMapping(std::int32_t lowLevelStatus);

protected:
    /// A transport writes only some of a request's statuses, depending on its route. The others must not keep what an
    /// earlier transfer left in them.
    template <typename Request>
    static void clearStatus(Request& request)
    {
        request.lowLevelStatus = 0;
        request.commandStatus = 0;
        request.scsiStatus = 0;
    }

    /// Takes over what the transport left in a BMIC or SCSI request, and says whether the command succeeded.
    template <typename Request>
    bool recordOutcome(const Request& request, bool sent)
    {
        return recordOutcome(request.lowLevelStatus, request.commandStatus, request.scsiStatus,
                             SenseData(request.sense), sent);
    }

private:
    bool recordOutcome(std::int32_t lowLevelStatus, std::uint16_t commandStatus, std::uint8_t scsiStatus,
                       const SenseData& sense, bool sent);
    const char* findStatusText() const;

    struct Outcome {
        std::int32_t lowLevelStatus = 0;
        std::uint16_t commandStatus = 0;
        std::uint8_t scsiStatus = 0;
        std::uint8_t senseKey = 0;
        std::uint8_t asc = 0;
        std::uint8_t ascq = 0;
        std::uint16_t senseKeySpecific = 0;
    } m_outcome;
};
