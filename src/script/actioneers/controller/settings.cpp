#include "script/actioneers/controller/settings.h"

#include "common/text.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "interface/vocabulary.h"
#include "operations/config/cache/array_accelerator.h"
#include "operations/registry/filters/controller_filters.h"
#include "script/actioneers/controller/boot_volumes.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/model/controller.h"
#include "script/scripting_globals.h"
#include "script/support/capabilities/cache_ratio.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/controller_settings.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/setting_steps.h"
#include "script/support/steps/step.h"
#include "strings/display_value.h"

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

constexpr const char* kParameters = OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
constexpr const char* kAccelerator = OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR;

/// These count as settings too, but take another road, or none.
constexpr CommandType::eCommand kOtherSettings[] = {
    BOOT_VOLUME_PRIMARY, BOOT_VOLUME_SECONDARY, PREDICTIVE_SPARE_ACTIVATION, CHASSIS_NAME, PORT, PORT_MODE,
};

/// Settings that a controller keeps only where its reading shows them, as one with video-on-demand support shows its
/// queue depth, or one that scans its drives' surfaces shows the delay. Another takes the command and keeps nothing.
struct ShownSetting {
    CommandType::eCommand kind;
    const char* attribute;
    const char* name;
};

constexpr ShownSetting kShownSettings[] = {
    {MNP_DELAY, ATTR_NAME_MNP_DELAY, "MNP Delay"},
    {IRP_ENABLE, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, "Inconsistency Repair Policy"},
    {DPO_ENABLE, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, "Degraded Performance Optimization"},
    {QUEUE_DEPTH, ATTR_NAME_QUEUE_DEPTH, "Queue Depth"},
    {SURFACE_SCAN_DELAY, ATTR_NAME_SURFACE_ANALYSIS_DELAY, "Surface Scan Delay"},
    {SURFACE_SCAN_MODE, ATTR_NAME_SURFACE_ANALYSIS_DELAY, "Surface Scan Mode"},
};

/// `kind` must have a row.
const ControllerSetting& settingFor(CommandType::eCommand kind)
{
    return *findControllerSetting(kind);
}

/// The value that a completion of the operation's arguments gives `argument`: the default of its class, which may
/// hang below the default of another, as a setting hangs below the profile that it is part of.
std::optional<std::string> defaultOf(const Core::CapabilityPtr& node, std::string_view argument)
{
    if (!node)
        return std::nullopt;
    for (const Core::CapabilityPtr& choices : node->Children()) {
        const Core::CapabilityPtr choice = choices->defaultInstance();
        if (!choice)
            continue;
        if (choices->argumentName() == argument)
            return choice->GetValueFor(argument);
        if (std::optional<std::string> below = defaultOf(choice, argument))
            return below;
    }
    return std::nullopt;
}

bool isOffline()
{
    return QDMSCRIPTING_PRIVATE::scriptingGlobals().m_offline;
}

/// Each step is true without its statement, and when it only warns. Given what the controller will hold once it is
/// rebuilt, they judge the settings in place of sending them.
class ControllerSettings {
public:
    ControllerSettings(const Section& block, CError& errors, const RebuiltController* rebuilt = nullptr)
        : m_block(block), m_controller(block.device()), m_errors(errors), m_rebuilt(rebuilt)
    {}

    bool applyStoredSettings();
    bool flushCache();
    bool setSplitReadCache();

private:
    bool applyInScriptOrder();
    bool applyStatement(const CommandType& statement);

    bool setNoBatteryWriteCache();
    bool setCacheShare(const CommandType& statement);
    Core::OperationReturn judgeShareWrite() const;
    bool setSplitCacheSize(const CommandType& statement);
    bool mayDivideCache();
    bool setSurfaceScanDelay();
    bool setSurfaceScanMode();
    bool checkParallelScanCount(const CommandType& statement);
    /// A setting that the controller would take and not keep is refused.
    bool checkKept(const CommandType& statement);
    /// Sends the scan parameters with the present parallel count where the block does not set one.
    bool setScanParameters(const std::string& delay, const std::string& extendedDelay, const CommandType* count);
    bool setLatency(const CommandType& statement);
    bool setExpandPriority(const CommandType& statement);

    bool checkRange(const CommandType& statement, CError::errorTypes code);
    bool send(const CommandType& statement) { return send(settingFor(statement.m_type), statement.m_text, statement); }
    /// `judgedWrite` is what a trial knows that the operation itself would return.
    bool send(const ControllerSetting& setting, const std::string& value, const CommandType& statement,
              const Core::OperationReturn& judgedWrite = Core::success());
    bool sendOrReport(const CommandType& statement, const char* failure);

    /// For an error that says all; any other failure is closed by a general one.
    bool refuse(CError::errorTypes code, std::string detail);

    bool keepsSettings() const;
    /// The statements that a controller without logical drives passes over and whose values it does not hold, as
    /// "command "KEYWORD= value", line N"; a value that it does not show is not held.
    std::vector<std::string> skippedAndNotHeld() const;
    /// What the controller holds of the setting that `statement` asks for, in the terms of the statement's value, once
    /// the run has come to its settings: after -reset's clear, the defaults that the clear gives it back. Nothing where
    /// it does not show it.
    std::optional<std::string> heldValue(const CommandType& statement) const;
    /// How the rebuilt controller will judge the operation; nothing where the tree tells.
    std::optional<Core::FilterReturn> judgement(const char* operation) const;
    /// Why the controller refuses the operation; nothing where it takes it.
    std::optional<std::string> refusalOf(const char* operation) const;
    /// What the controller offers of the operation; nothing where the rebuilt controller's offer is not known.
    std::optional<Core::CapabilityPtr> offerOf(const char* operation) const;

    const Section& m_block;
    const Core::DevicePtr& m_controller;
    CError& m_errors;
    const RebuiltController* m_rebuilt;
    bool m_isReported = false;
    std::string m_failureDetail;
    bool m_isFailedCommand = false; ///< Whether the failure of m_failureDetail is that of a command.
};

bool ControllerSettings::applyStoredSettings()
{
    if (!keepsSettings()) {
        const bool onlyFlushes = m_block.has(FLUSH_MODIFY_CACHE) && m_block.statements.size() == 2;
        if (onlyFlushes)
            return true;
        m_errors.addWarning(CError::ControllerCommandsSkipped,
                            ", Controller= \"" + m_block.controller->m_locationText + "\"");
        const std::vector<std::string> notHeld = skippedAndNotHeld();
        if (notHeld.empty())
            return true;
        // What the script asks for and the controller does not hold already is left undone.
        return refuse(
            CError::InvalidCommand,
            ", the controller keeps no settings while it is not configured or is in HBA mode, and it does not "
            "hold what these commands ask: " +
                Common::join(notHeld, ", ") + ".");
    }

    if (setNoBatteryWriteCache() && setSurfaceScanDelay() && applyInScriptOrder() && setSurfaceScanMode())
        return true;
    if (!m_isReported)
        m_errors.addError(CError::CommandFailed, m_failureDetail);
    return false;
}

bool ControllerSettings::flushCache()
{
    const CommandType* statement = m_block.findStatement(FLUSH_MODIFY_CACHE);
    return !statement || sendOrReport(*statement, ", Flush Cache Failed.");
}

bool ControllerSettings::setSplitReadCache()
{
    const CommandType* statement = m_block.findStatement(SET_SPLIT_CACHE);
    if (!statement)
        return true;

    if (!isOffline())
        m_errors.addWarning(CError::OnlyAvailableOffline, " Unable to execute the SplitReadCache command online.");
    else if (!m_controller->HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO))
        m_errors.addWarning(CError::CommandOutOfOrder,
                            " Unable to execute the SplitReadCache command on this model of Korvane controller.");
    else
        return sendOrReport(*statement, ", SplitReadCache failed.");
    return true;
}

bool ControllerSettings::applyInScriptOrder()
{
    return std::ranges::all_of(m_block.statements, [this](const CommandType* each) { return applyStatement(*each); });
}

bool ControllerSettings::applyStatement(const CommandType& statement)
{
    switch (statement.m_type) {
    case READ_CACHE:
    case WRITE_CACHE:
        return m_controller->IsAttributeTrue(ATTR_NAME_HAS_SPLITCACHE) ? setSplitCacheSize(statement)
                                                                       : setCacheShare(statement);
    case PARALLELSURFACESCAN: // With a delay, it has been sent along with that.
        return m_block.has(SURFACE_SCAN_DELAY) || (checkParallelScanCount(statement) && send(statement));
    case LATENCY:
        return setLatency(statement);
    case EXPAND_PRIORITY:
        return setExpandPriority(statement);
    case MNP_DELAY:
        return checkKept(statement) && checkRange(statement, CError::InvalidMnpDelay) && send(statement);
    case IRP_ENABLE:
    case DPO_ENABLE:
    case QUEUE_DEPTH:
        return checkKept(statement) && send(statement);
    case REBUILD_PRIORITY:
    case DRIVE_CACHE:
    case ELEV_SORT_ENABLE:
        return send(statement);
    case BOOT_VOLUME_PRIMARY:
    case BOOT_VOLUME_SECONDARY:
        if (const std::optional<Core::FilterReturn> judged = judgement(OPERATION_WRITE_SET_BOOT_VOLUME))
            return setControllerBootVolume(m_controller, statement, m_failureDetail, m_errors, &*judged,
                                           m_rebuilt->logicalDriveNumbers);
        if (checkRefusalReadable(m_controller, OPERATION_WRITE_SET_BOOT_VOLUME, m_errors))
            return setControllerBootVolume(m_controller, statement, m_failureDetail, m_errors);
        m_isReported = true;
        return false;
    default:
        return true;
    }
}

bool ControllerSettings::setNoBatteryWriteCache()
{
    constexpr char kNotSupported[] = ". NoBatteryWriteCache is not supported.";
    const CommandType* statement = m_block.findStatement(NO_BATTERY_WRITE_CACHE);
    if (!statement)
        return true;

    if (!m_controller->IsAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE)) {
        if (statement->m_text != ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED)
            return true;
        m_errors.addError(CError::InvalidCommand, kNotSupported);
        return false;
    }
    const std::optional<std::string> refusal = refusalOf(kAccelerator);
    if (!refusal)
        return send(*statement);
    if (*refusal == ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN) {
        reportUnseen(m_errors);
        m_isReported = true;
        return false;
    }
    if (*refusal != ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
        return refuse(CError::InvalidCommand, kNotSupported);

    m_errors.addWarning(CError::InvalidCommand,
                        " NoBatteryWriteCache, Line = " + std::to_string(statement->m_line) +
                            ". SSDBrantel is enabled or Caching is unavailable or not turned on for any volumes.");
    return true;
}

/// A share that the controller does not allow is an error, but holds up no other setting.
bool ControllerSettings::setCacheShare(const CommandType& statement)
{
    const bool isRead = statement.m_type == READ_CACHE;
    if (isRead && !mayDivideCache())
        return true;

    const std::size_t earlierErrors = m_errors.errorCount();
    std::optional<CacheJudgement> judged;
    if (const std::optional<Core::FilterReturn> verdict = judgement(kAccelerator))
        judged = CacheJudgement{*verdict, offerOf(kAccelerator).value_or(nullptr)};
    const std::string readShare =
        getCacheRatioValue(m_errors, m_controller, statement.m_text, isRead, judged ? &*judged : nullptr);
    return m_errors.errorCount() > earlierErrors ||
           send(settingFor(statement.m_type), readShare, statement, judgeShareWrite());
}

/// The write refuses a share where the controller will hold logical drives that cache on SSDs.
Core::OperationReturn ControllerSettings::judgeShareWrite() const
{
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(m_controller.get());
    if (!m_rebuilt || !m_rebuilt->hasCachingLogicalDrives || !controller)
        return Core::success();
    return Operations::WriteManageArrayAccelerator::judgeShareChange(*controller, *m_rebuilt->hasCachingLogicalDrives);
}

/// A split cache is sized in megabytes, and by WRITECACHE alone.
bool ControllerSettings::setSplitCacheSize(const CommandType& statement)
{
    if (statement.m_type == READ_CACHE) {
        m_errors.addWarning(CError::InvalidSize, ", Read Cache cannot be set on this controller");
        return true;
    }
    if (!isOffline()) {
        m_errors.addError(CError::OnlyAvailableOffline, " Write Cache for this controller must be set in offline mode");
        return false;
    }
    if (!mayDivideCache())
        return true;

    // The statement that the user wrote is not the setting that the text names.
    const std::string size =
        getReadCacheValue(m_errors, statement.m_text,
                          "On a controller whose cache is split, WriteCache= sizes its read cache, in megabytes: " +
                              readCacheSizesText() + ".");
    return size.empty() || send(settingFor(SET_SPLIT_CACHE), size, statement);
}

/// SSD caching keeps its tables in the controller's cache.
bool ControllerSettings::mayDivideCache()
{
    if (!(m_rebuilt ? m_rebuilt->cachesOnSsd : cachesOnSsd(*m_controller)))
        return true;
    m_errors.addWarning(CError::ParameterNotModifiable, ", QEL Brantel is enabled on this controller.");
    return false;
}

bool ControllerSettings::setSurfaceScanDelay()
{
    const CommandType* delay = m_block.findStatement(SURFACE_SCAN_DELAY);
    const CommandType* count = m_block.findStatement(PARALLELSURFACESCAN);
    return !delay || (checkKept(*delay) && checkRange(*delay, CError::InvalidSurfaceScanDelay) &&
                      (!count || checkParallelScanCount(*count)) && setScanParameters(delay->m_text, "", count));
}

bool ControllerSettings::setSurfaceScanMode()
{
    constexpr char kNeverScan[] = "0";
    constexpr char kAlwaysScan[] = "1";

    const std::string mode = m_block.firstValue(SURFACE_SCAN_MODE);
    if (mode == OptionWord::kScanHigh || mode == OptionWord::kScanDisabled)
        return checkKept(*m_block.findStatement(SURFACE_SCAN_MODE)) &&
               setScanParameters("", mode == OptionWord::kScanHigh ? kAlwaysScan : kNeverScan, nullptr);

    // Scanning when idle is what a delay means, so there is nothing more to send.
    if (mode != OptionWord::kScanIdle || m_block.has(SURFACE_SCAN_DELAY))
        return true;
    m_errors.addError(CError::InvalidSurfaceScanDelay, ", Command missing");
    return false;
}

bool ControllerSettings::checkParallelScanCount(const CommandType& statement)
{
    if (!m_controller->IsAttributeTrue(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED))
        return refuse(CError::InvalidCommand, ". The controller does not support Parallel Surface Scan.");
    return checkRange(statement, CError::InvalidParallelSurfaceScanCount);
}

bool ControllerSettings::checkKept(const CommandType& statement)
{
    const auto* shown = std::ranges::find(kShownSettings, statement.m_type, &ShownSetting::kind);
    if (shown == std::end(kShownSettings) || m_controller->HasAttribute(shown->attribute))
        return true;
    // An operation that the controller refuses says so itself when it is sent.
    if (const ControllerSetting* setting = findControllerSetting(statement.m_type);
        setting && refusalOf(setting->operation))
        return true;
    return refuse(CError::InvalidCommand, ". The controller does not support " + std::string(shown->name) + ".");
}

bool ControllerSettings::setScanParameters(const std::string& delay, const std::string& extendedDelay,
                                           const CommandType* count)
{
    // An earlier statement of the block may have changed the count, so it is read again.
    if (!m_rebuilt && !count && !rediscover(m_controller, m_errors)) {
        m_isReported = true;
        return false;
    }
    const std::optional<Core::FilterReturn> judged = judgement(kParameters);
    if (setSurfaceScanParameters(m_controller, delay, extendedDelay, count ? count->m_text : "", m_errors,
                                 judged ? &*judged : nullptr))
        return true;
    m_isReported = true; // The step reports its own failure.
    return false;
}

bool ControllerSettings::setLatency(const CommandType& statement)
{
    if (!m_controller->IsAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED)) {
        m_errors.addLineWarning(CError::InvalidCommand, statement.m_line, ". The LATENCY command is not supported.");
        return true;
    }
    if (send(statement))
        return true;
    if (!m_isReported) {
        const CError::CommandFailing wording(m_errors, m_isFailedCommand);
        m_errors.addLineWarning(
            CError::InvalidCommand, statement.m_line,
            followedByDetail(". The LATENCY command has failed. ", std::exchange(m_failureDetail, ""), &statement));
    }
    return false;
}

bool ControllerSettings::setExpandPriority(const CommandType& statement)
{
    const std::optional<Core::CapabilityPtr> offer = offerOf(kParameters);
    if (!offer || findCapability(*offer, ATTR_NAME_EXPAND_PRIORITY, statement.m_text))
        return send(statement);
    m_errors.addWarning(CError::InvalidExpandPriority, ". Expand priority cannot be set for this controller.");
    return true;
}

bool ControllerSettings::checkRange(const CommandType& statement, CError::errorTypes code)
{
    const ControllerSetting& setting = settingFor(statement.m_type);
    const std::optional<Core::CapabilityPtr> offer = offerOf(setting.operation);
    return !offer || isWithinCapabilityRange(*offer, setting.argument, statement.m_text) ||
           refuse(code, ", value= " + statement.m_text);
}

bool ControllerSettings::send(const ControllerSetting& setting, const std::string& value, const CommandType& statement,
                              const Core::OperationReturn& judgedWrite)
{
    // A failure's detail goes into the error that closes the block; a refusal for what could not be read has been
    // reported as such.
    bool isReportedHere = true;
    const auto report = [&](std::string detail) {
        m_failureDetail = std::move(detail);
        m_isFailedCommand = m_errors.isCommandFailing();
        isReportedHere = false;
    };
    const std::optional<Core::FilterReturn> judged = judgement(setting.operation);
    const bool isSent =
        judged ? judgeOperation(*judged, setting.argument, value, &statement, m_errors, report, judgedWrite)
               : runOperation(m_controller, setting.operation, setting.argument, value, &statement, m_errors, report);
    m_isReported = m_isReported || (!isSent && isReportedHere);
    return isSent;
}

bool ControllerSettings::sendOrReport(const CommandType& statement, const char* failure)
{
    return send(statement) || (!m_isReported && refuse(CError::CommandFailed, failure));
}

bool ControllerSettings::refuse(CError::errorTypes code, std::string detail)
{
    m_errors.addError(code, std::move(detail));
    m_isReported = true;
    return false;
}

bool ControllerSettings::keepsSettings() const
{
    return m_rebuilt ? m_rebuilt->hasLogicalDrives : ::keepsSettings(*m_controller);
}

std::vector<std::string> ControllerSettings::skippedAndNotHeld() const
{
    std::vector<std::string> notHeld;
    for (const CommandType* statement : m_block.statements) {
        const CommandType::eCommand kind = statement->m_type;
        // The cache flush and the split of the cache are sent all the same, and the ports and the spare mode each
        // have a step of their own.
        const bool isSkipped = kind == BOOT_VOLUME_PRIMARY || kind == BOOT_VOLUME_SECONDARY ||
                               (findControllerSetting(kind) && kind != FLUSH_MODIFY_CACHE && kind != SET_SPLIT_CACHE);
        if (!isSkipped)
            continue;
        const std::optional<std::string> held = heldValue(*statement);
        const bool isNumber = statement->m_valueType == CommandType::INTEGER_VALUE;
        if (held && (isNumber ? parseInteger(*held) == parseInteger(statement->m_text) : *held == statement->m_text))
            continue;
        notHeld.push_back("command \"" + std::string(statement->m_keyword) + "= " + statement->printableValue() +
                          "\", line " + std::to_string(statement->m_line));
    }
    return notHeld;
}

std::optional<std::string> ControllerSettings::heldValue(const CommandType& statement) const
{
    constexpr char kScanDisabled[] = "0";
    constexpr char kScanAtOnce[] = "1";
    constexpr int kWholeCache = 100;

    const Core::Device& controller = *m_controller;
    // A clear gives a controller that held logical drives the defaults of its settings back.
    const bool isCleared = m_rebuilt && ::keepsSettings(controller);
    const auto shown = [&](const char* operation, const char* attribute) -> std::optional<std::string> {
        if (isCleared) {
            const Core::OperationPtr prototype = prototypeOf(operation);
            return defaultOf(prototype ? prototype->capability(*m_controller) : nullptr, attribute);
        }
        return controller.HasAttribute(attribute) ? std::optional(controller.GetValueFor(attribute)) : std::nullopt;
    };
    const CommandType::eCommand kind = statement.m_type;
    switch (kind) {
    case READ_CACHE:
    case WRITE_CACHE: {
        if (controller.IsAttributeTrue(ATTR_NAME_HAS_SPLITCACHE))
            return std::nullopt;
        std::optional<std::string> read;
        if (isCleared)
            read = shown(kAccelerator, ATTR_NAME_CACHE_RATIO_READ_PERCENT);
        else if (controller.HasAttribute(ATTR_NAME_CACHE_RATIO))
            read = splitCacheRatio(controller.GetValueFor(ATTR_NAME_CACHE_RATIO)).read;
        if (!read || read->empty() || kind == READ_CACHE)
            return read;
        return std::to_string(kWholeCache - parseInteger(*read));
    }
    case SURFACE_SCAN_MODE: {
        const std::optional<std::string> extended = shown(kParameters, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED);
        if (extended == kScanAtOnce)
            return OptionWord::kScanHigh;
        if (extended == kScanDisabled)
            return OptionWord::kScanDisabled;
        return shown(kParameters, ATTR_NAME_SURFACE_ANALYSIS_DELAY) ? std::optional(OptionWord::kScanIdle)
                                                                    : std::nullopt;
    }
    case BOOT_VOLUME_PRIMARY:
    case BOOT_VOLUME_SECONDARY: {
        // A boot volume names a logical drive, of which the controller holds none: it holds no boot volume at most,
        // as a clear leaves it.
        const std::string volume = controller.GetValueFor(
            kind == BOOT_VOLUME_PRIMARY ? ATTR_NAME_BOOT_VOLUME_PRIMARY : ATTR_NAME_BOOT_VOLUME_SECONDARY);
        const bool namesNone = isCleared || volume.find_first_not_of('0') == std::string::npos;
        return namesNone ? std::optional<std::string>(OptionWord::kNone) : std::nullopt;
    }
    default:
        break;
    }
    const ControllerSetting* setting = findControllerSetting(kind);
    std::optional<std::string> value = setting ? shown(setting->operation, setting->argument) : std::nullopt;
    if (!value || statement.m_valueType != CommandType::OPTION_VALUE)
        return value;
    // The word that a capture writes for it, as the reader takes that word.
    std::string word = formatDisplayValue(setting->argument, *value);
    const auto keyword = std::ranges::find_if(keywordTable(), [&](const Keyword& each) {
        return each.kind == kind && each.section == CommandType::CONTROLLER_TYPE;
    });
    if (keyword == keywordTable().end() || !keyword->value.options.match(word))
        return std::nullopt;
    return word;
}

std::optional<Core::FilterReturn> ControllerSettings::judgement(const char* operation) const
{
    if (!m_rebuilt)
        return std::nullopt;
    const Core::FilterReturn verdict = judgeWhateverItHolds(*m_controller, operation, m_rebuilt->cachesOnSsd);
    // The cache serves only logical drives that can use it, which the trial may know.
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (!verdict || operation != std::string_view(kAccelerator) || !m_rebuilt->hasCacheableDrive || !controller)
        return verdict;
    return Operations::WriteManageArrayAccelerator::judgeRebuilt(*controller, m_rebuilt->cachesOnSsd,
                                                                 *m_rebuilt->hasCacheableDrive);
}

std::optional<std::string> ControllerSettings::refusalOf(const char* operation) const
{
    if (const std::optional<Core::FilterReturn> judged = judgement(operation))
        return *judged ? std::nullopt : std::optional(judged->GetUnavailableReason());
    if (m_controller->HasOperation(operation))
        return std::nullopt;
    return getUnavailableReason(m_controller, operation);
}

/// What a controller offers of its settings turns on whether it holds logical drives, and the shares of its cache on
/// whether it caches on SSDs, which leaves none to share; beyond that, on what it is. An operation that it refuses
/// offers nothing.
std::optional<Core::CapabilityPtr> ControllerSettings::offerOf(const char* operation) const
{
    if (!m_rebuilt)
        return getCapabilities(m_controller, operation);
    // Where the trial knows whether SSD caching will hold the shares, the cache's offer is the rebuilt controller's.
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(m_controller.get());
    if (operation == std::string_view(kAccelerator) && m_rebuilt->hasCachingLogicalDrives && controller)
        return judgement(operation)->IsAvailable()
                   ? std::optional(Operations::WriteManageArrayAccelerator::offerWhenRebuilt(
                         *controller, *m_rebuilt->hasCachingLogicalDrives))
                   : std::nullopt;
    const bool holds = judgement(operation)->IsAvailable() && FilterConfiguredController().Apply(*m_controller) &&
                       (operation != std::string_view(kAccelerator) || !m_rebuilt->cachesOnSsd);
    const Core::OperationPtr prototype = holds ? prototypeOf(operation) : nullptr;
    if (!prototype)
        return std::nullopt;
    return prototype->capability(*m_controller);
}

/// The settings kept with the logical drives, then the cache flush, even after a failure, and the split of the cache.
bool applyKeptSettings(ControllerSettings& settings)
{
    bool succeeded = settings.applyStoredSettings();
    succeeded &= settings.flushCache();
    succeeded &= settings.setSplitReadCache();
    return succeeded;
}

bool applyPortSection(const Section& section, CError& errors)
{
    const Core::DevicePtr port = findPortByName(section.device(), section.firstValue(PORT));
    return !port || std::ranges::all_of(section.statements, [&](const CommandType* statement) {
        return statement->m_type != PORT_MODE || setPortMode(port, statement->m_text, errors);
    });
}

} // namespace

std::set<std::uint16_t> numbersInTurn(std::size_t count)
{
    std::set<std::uint16_t> numbers;
    for (std::size_t number = 0; number < count; ++number)
        numbers.insert(static_cast<std::uint16_t>(number));
    return numbers;
}

bool hasControllerSettings(const Section& block)
{
    return std::ranges::any_of(controllerSettings(),
                               [&](const ControllerSetting& setting) { return block.has(setting.kind); }) ||
           std::ranges::any_of(kOtherSettings, [&](CommandType::eCommand kind) { return block.has(kind); });
}

bool cachesOnSsd(const Core::Device& controller)
{
    return controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_ARRAY_COUNT) != 0 ||
           controller.GetNumber<std::uint16_t>(ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT) != 0;
}

bool applyControllerSettings(const Section& block, CError& errors)
{
    if (!hasControllerSettings(block))
        return true;

    ControllerSettings settings(block, errors);
    return applyKeptSettings(settings) && applyPortSettings(block, errors);
}

bool judgeSpareActivation(const Section& block, CError& errors)
{
    // The controller judges the mode alike whatever arrays it holds, for what turns on them is left to the run.
    const Core::FilterReturn judged =
        judgeWhateverItHolds(*block.device(), OPERATION_WRITE_SET_SPARE_MODE, /*cachesOnSsd=*/false);
    return setSpareMode(block.device(), block.findStatement(PREDICTIVE_SPARE_ACTIVATION), errors, &judged);
}

bool judgeControllerSettings(const Section& block, const RebuiltController& rebuilt, CError& errors)
{
    if (!hasControllerSettings(block))
        return true;

    // A share of the cache that the controller does not allow holds up no other setting, nor the run.
    ControllerSettings settings(block, errors, &rebuilt);
    return applyKeptSettings(settings);
}

bool applyPortSettings(const Section& block, CError& errors)
{
    const std::optional<Sections> ports = getPortSections(block, errors);
    return ports && std::ranges::all_of(*ports, [&](const Section& port) { return applyPortSection(port, errors); });
}
