#include "operations/flash/enclosure/sep_jobs.h"

#include "commands/csmi_commands.h"
#include "commands/scsi/download_commands.h"
#include "common/debug_log.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/flash/enclosure/firmware_gates.h"
#include "operations/flash/enclosure/products.h"
#include "operations/flash/enclosure/sep_download.h"
#include "operations/flash/enclosure/sep_location.h"
#include "operations/flash/flash_hold.h"
#include "operations/flash/flash_log.h"
#include "schema/controller/array_controller.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;
using namespace WriteBufferMode;
using Common::DebugLog;

namespace Operations {
namespace {

/// In ATTR_NAME_ADDITIONAL_STATUS: the SEP has not come back from its reset.
constexpr std::uint32_t kLostAfterReset = 1U << 31;

class Mode7SEPFlashThreadable final : public SEPFlashThreadable {
public:
    Mode7SEPFlashThreadable(std::shared_ptr<Schema::SEP> sep, Common::ByteView image)
        : SEPFlashThreadable(std::move(sep), image)
    {}

    void flash() override { downloadWhilePaused(kChunksAndSave, kUsualSEPTransferSize); }
};

class ModeESEPFlashThreadable final : public SEPFlashThreadable {
public:
    ModeESEPFlashThreadable(std::shared_ptr<Schema::SEP> sep, Common::ByteView image, std::uint32_t transferSize)
        : SEPFlashThreadable(std::move(sep), image), m_transferSize(transferSize)
    {}

    void flash() override { downloadWhilePaused(kChunksDeferred, m_transferSize); }

private:
    const std::uint32_t m_transferSize;
};

/// Stays paused from before the download until the run resumes it after the reset.
class ModeEFSEPFlashThreadable final : public SEPFlashThreadable {
public:
    ModeEFSEPFlashThreadable(std::shared_ptr<Schema::SEP> sep, Common::ByteView image)
        : SEPFlashThreadable(std::move(sep), image), m_productId(getFlashProductId(*m_sep)),
          m_controller(Core::ancestor<Schema::ArrayController>(m_sep)),
          m_location(m_controller ? SEPLocation(*m_controller, *m_sep, m_productId) : SEPLocation(*m_sep))
    {}

    void operator()() override
    {
        pauseActivity();
        flash();
    }

    void flash() override;
    void resetSEP() override;
    void rediscover() override;

private:
    bool hasGivenUp() const { return !m_result && !isFlashError(m_result); }
    void nameSEPInResult() { m_result.AddAttribute(ATTR_NAME_UNIQUE_ID, m_sep->GetValueFor(ATTR_NAME_UNIQUE_ID)); }
    void log(const char* event) const { DebugLog::write(kFlashLog, event + m_location.toString()); }

    const std::string m_productId;
    const std::shared_ptr<Schema::ArrayController> m_controller; ///< Null below a host bus adapter.
    const SEPLocation m_location;
};

void ModeEFSEPFlashThreadable::flash()
{
    if (stopsBeforeTheDownload())
        return nameSEPInResult();
    const std::uint32_t mode = takesRawImage(m_productId) ? kChunksDeferred : kSRecords | kChunksDeferred;

    log("Flash started (Mode E) : SEP at ");
    const std::uint32_t information = downloadToSEP(*m_sep, mode, m_image, kUsualSEPTransferSize, 0, m_result);
    log("Flash finished (Mode E) : SEP at ");

    explainFlashError(m_result, information);
    if (!m_result)
        nameSEPInResult();
    log(m_result ? "Flash succeeded (Mode E) : SEP at " : "Flash failed (Mode E) : SEP at ");
}

void ModeEFSEPFlashThreadable::resetSEP()
{
    if (hasGivenUp())
        return;

    log("Resetting SEP (Mode F) : SEP at ");
    const Core::OperationReturn reset = activateSEPFirmware(*m_sep);
    if (m_result) {
        m_result = reset;
        nameSEPInResult();
    }
    log(reset ? "Reset succeeded (Mode F) : SEP at " : "Reset failed (Mode F) : SEP at ");
}

void ModeEFSEPFlashThreadable::rediscover()
{
    if (hasGivenUp() || !m_controller)
        return;

    DebugLog::write(kFlashLog, "Discovering SEP after reset");
    if (m_location.isPresentBehind(*m_controller))
        return DebugLog::write(kFlashLog, "Discovery succeeded");

    const auto information = m_result.GetNumber<std::uint32_t>(ATTR_NAME_ADDITIONAL_STATUS);
    m_result.SetAttribute(ATTR_NAME_ADDITIONAL_STATUS, std::to_string(information | kLostAfterReset));
    m_result.SetStatus(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    DebugLog::write(kFlashLog, "Discovery failed");
}

} // namespace

std::unique_ptr<SEPFlashThreadable> SEPFlashThreadable::create(std::shared_ptr<Schema::SEP> sep, Common::ByteView image)
{
    const FlashProductInfo product = getFlashProductInfo(*sep);
    if (product.method == FlashMethod::Mode7)
        return std::make_unique<Mode7SEPFlashThreadable>(std::move(sep), image);
    if (product.method == FlashMethod::ModeE)
        return std::make_unique<ModeESEPFlashThreadable>(std::move(sep), image, product.transferSize);
    return std::make_unique<ModeEFSEPFlashThreadable>(std::move(sep), image);
}

SEPFlashThreadable::SEPFlashThreadable(std::shared_ptr<Schema::SEP> sep, Common::ByteView image)
    : m_sep(std::move(sep)), m_image(image), m_onArrayController(!isBehindHostBusAdapter(*m_sep))
{}

bool SEPFlashThreadable::stopsBeforeTheDownload()
{
    if (!FlashHold::isToStop())
        return false;
    DebugLog::write(kFlashLog, "Flash stopped by a signal before the download");
    m_result = FlashHold::stopped();
    m_isStopped = true;
    return true;
}

void SEPFlashThreadable::downloadWhilePaused(std::uint32_t mode, std::uint32_t transferSize)
{
    pauseActivity();
    if (!stopsBeforeTheDownload()) {
        DebugLog::write(kFlashLog, "Flash started");
        downloadToSEP(*m_sep, mode, m_image, transferSize, 0, m_result);
    }
    resumeActivity();
    m_result = concludeFlash(*m_sep, m_result);
}

void SEPFlashThreadable::switchActivity(bool pause)
{
    if (!m_onArrayController)
        static_cast<void>(CSMIPauseResumeActivity(pause).execute(*m_sep));
}

} // namespace Operations
