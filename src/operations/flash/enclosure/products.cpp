#include "operations/flash/enclosure/products.h"

#include "common/numbers.h"
#include "core/process_state.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "schema/capability_mask.h"
#include "schema/enclosure/product_ids.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr FlashProductInfo kResetAfterDownload{.method = FlashMethod::ModeEF, .transferSize = 0, .rescanDelay = 135000};
constexpr FlashProductInfo kDownloadOnly{.method = FlashMethod::ModeE, .transferSize = 4096, .rescanDelay = 0};

constexpr std::string_view kRawImageProducts[] = {
    PRODUCT_ID_ALDORVIK,
    PRODUCT_ID_BESKOLM,
    PRODUCT_ID_CARNEVIK,
    PRODUCT_ID_DOLMERIN,
    PRODUCT_ID_ERMSKAL,
    PRODUCT_ID_FAVRIDE,
    PRODUCT_ID_GENERIC_SEP,
    PRODUCT_ID_GOLVANTH,
    PRODUCT_ID_GOLVANTH_SEP,
    PRODUCT_ID_PENDRAL,
    PRODUCT_ID_QUOSTIN,
    PRODUCT_ID_RELVANO,
    PRODUCT_ID_RW46_12_2,
    PRODUCT_ID_RW46_25_2,
    PRODUCT_ID_RW48,
    PRODUCT_ID_SASKIRN,
    PRODUCT_ID_TORVELIN,
    PRODUCT_ID_TW45_12_6,
    PRODUCT_ID_TW45_16_8,
    PRODUCT_ID_TW45_3_6,
    PRODUCT_ID_TW45_3_8,
    PRODUCT_ID_UNDRASK,
    PRODUCT_ID_WQD_EXTERNAL_EXPANDER,
    PRODUCT_ID_WQD_INTERNAL_EXPANDER,
};
constexpr std::string_view kRecordImageProducts[] = {PRODUCT_ID_VIRMOTH, PRODUCT_ID_WELKARN};
constexpr std::string_view kDownloadOnlyProducts[] = {PRODUCT_ID_ALDORVIK, PRODUCT_ID_ZIMBRAK};

constexpr std::string_view kDelicateProducts[] = {PRODUCT_ID_BESKOLM, PRODUCT_ID_CARNEVIK};
constexpr std::string_view kChainedProducts[] = {PRODUCT_ID_ALDORVIK, PRODUCT_ID_VIRMOTH, PRODUCT_ID_ZIMBRAK};

constexpr std::uint16_t kSmallBatchSize = 8;
constexpr std::string_view kSmallBatchProducts[] = {PRODUCT_ID_BESKOLM, PRODUCT_ID_CARNEVIK, PRODUCT_ID_ERMSKAL,
                                                    PRODUCT_ID_PENDRAL};

struct ProductTables {
    ProductTables()
    {
        enter(kRawImageProducts, kResetAfterDownload);
        enter(kRecordImageProducts, kResetAfterDownload);
        enter(kDownloadOnlyProducts, kDownloadOnly);
    }

    /// Replaces earlier rows.
    void enter(std::span<const std::string_view> productIds, const FlashProductInfo& info)
    {
        for (const std::string_view productId : productIds)
            products[std::string(productId)] = info;
    }

    Common::map<std::string, FlashProductInfo> products;
    Common::map<std::string, float> minimumFirmware;
};

} // namespace

Common::map<std::string, FlashProductInfo>& flashProductTable()
{
    return Core::processState<ProductTables>().products;
}

Common::map<std::string, float>& minimumFirmwareTable()
{
    return Core::processState<ProductTables>().minimumFirmware;
}

std::string getFlashProductId(const Core::Device& sep)
{
    const std::string productId = normalizeProductId(sep);
    const bool isGeneric = !flashProductTable().contains(productId) && Schema::capabilityMask().m_EnableAnySEPFlash;
    return isGeneric ? PRODUCT_ID_GENERIC_SEP : productId;
}

FlashProductInfo getFlashProductInfo(const Core::Device& sep)
{
    return flashProductTable().valueOr(getFlashProductId(sep));
}

bool isSEPFlashable(const Core::Device& sep)
{
    return flashProductTable().contains(getFlashProductId(sep));
}

bool hasMinimumFirmware(const Core::Device& sep)
{
    const float minimum = minimumFirmwareTable().valueOr(getFlashProductId(sep));
    return minimum == 0 || stringToFloat(sep.GetValueFor(ATTR_NAME_FIRMWARE_REVISION)) >= minimum;
}

bool mayBeFlashed(const Core::Device& sep)
{
    return isSEPFlashable(sep) && hasMinimumFirmware(sep);
}

bool isModeEFFlashable(const Core::Device& sep)
{
    return mayBeFlashed(sep) && getFlashProductInfo(sep).method == FlashMethod::ModeEF;
}

bool takesRawImage(std::string_view productId)
{
    return Common::contains(kRawImageProducts, productId);
}

bool hasDelicateReset(std::string_view productId)
{
    return Common::contains(kDelicateProducts, productId);
}

std::uint16_t usualBatchSize(std::string_view productId)
{
    return Common::contains(kSmallBatchProducts, productId) ? kSmallBatchSize : 0;
}

bool isFlashedByBox(std::string_view productId)
{
    return Common::contains(kChainedProducts, productId);
}

} // namespace Operations
