// The redundant paths that lead to a drive.
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/drive_reading.h"

#include <cstddef>

using namespace Interface::Vocabulary;

namespace Operations::DriveInfo {
namespace {

// The ports of the paths follow one another in the identify data, and so do their boxes.
constexpr unsigned kPathCount = 8;
constexpr std::size_t kPathPortsAt = offsetof(PHYSICAL_DRIVE_STATUS, sMultiPathPort1);
constexpr std::size_t kPathBoxesAt = offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathBox1);
constexpr std::size_t kPortWidth = sizeof(PHYSICAL_DRIVE_STATUS::sMultiPathPort1);

Core::AttributeMap pathRecord(const PHYSICAL_DRIVE_STATUS& identity, unsigned path)
{
    const bool hasFailed = identity.bRedundantPathFailureMap >> path & 1;
    return {
        {ATTR_NAME_PORT, viewOf(identity).rawText(kPathPortsAt + path * kPortWidth, kPortWidth)},
        {ATTR_NAME_BOX, Common::toString(viewOf(identity)[kPathBoxesAt + path])},
        {ATTR_NAME_BAY, Common::toString(identity.bPhysicalBay)},
        {ATTR_NAME_MULTI_DOMAIN_STATUS,
         hasFailed ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
        {ATTR_NAME_IS_PATH_ACTIVE, Core::flagValue(ATTR_NAME_IS_PATH_ACTIVE, identity.bActivePathNumber == path)},
    };
}

} // namespace

void publishMultiDomainPaths(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    if (!controller.IsAttributeTrue(ATTR_NAME_MULTI_PATH_SUPPORTED))
        return;

    const unsigned knownPaths = identity.bRedundantPathPresentMap | identity.bRedundantPathFailureMap;
    Core::AttributeValueList paths;
    for (unsigned path = 0; path < kPathCount; ++path) {
        if (knownPaths >> path & 1)
            paths.emplace_back(pathRecord(identity, path));
    }
    drive.AddAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS, paths);
}

} // namespace Operations::DriveInfo
