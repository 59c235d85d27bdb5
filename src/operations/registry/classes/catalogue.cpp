#include "operations/registry/classes/catalogue.h"

#include "common/containers.h"
#include "core/device_operation.h"

namespace Operations {
namespace {

constexpr CreatorList (*kAreas[])() = {
    controllerDiscoveryClasses,
    deviceDiscoveryClasses,
    informationClasses,
    rawCommandClasses,
    logicalDriveClasses,
    arrayClasses,
    transformationClasses,
    mirrorClasses,
    cacheClasses,
    controllerSettingClasses,
    driveClasses,
    encryptionClasses,
    flashClasses,
    diagnosticClasses,
    undoClasses,
};

struct Catalogue {
    Common::map<std::string, CreatorPtr> creators;

    Catalogue()
    {
        for (const CreatorPtr& creator : allClasses())
            creators.emplace(creator->Create()->name(), creator);
    }
};

} // namespace

CreatorList allClasses()
{
    CreatorList all;
    for (const auto classesOfArea : kAreas) {
        const CreatorList area = classesOfArea();
        all.insert(all.end(), area.begin(), area.end());
    }
    return all;
}

CreatorPtr findCreator(std::string_view operationName)
{
    return Core::processState<Catalogue>().creators.valueOr(operationName);
}

} // namespace Operations
