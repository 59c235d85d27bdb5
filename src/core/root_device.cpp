#include "core/root_device.h"

#include "core/library.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"

namespace Core {
namespace {

struct RootCounter {
    std::uint32_t next = 0;
};

} // namespace

RootDevice::RootDevice() : m_uniqueId("MR:" + std::to_string(processState<RootCounter>().next++))
{
    using namespace Interface::Vocabulary;
    SetAttribute(ATTR_NAME_UNIQUE_ID, m_uniqueId);
    SetAttribute(ATTR_NAME_KYTEMOD_VERSION, Interface::KYTEMod::GetVersionText());
}

bool RootDevice::IsSame(const Device* other) const
{
    const auto* root = dynamic_cast<const RootDevice*>(other);
    return root && root->m_uniqueId == m_uniqueId;
}

} // namespace Core
