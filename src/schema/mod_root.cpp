#include "schema/mod_root.h"

#include "core/device_factory.h"

namespace Schema {

void ModRoot::InstallInFactory()
{
    Core::DeviceFactory::SetRootCreator([]() -> Core::DevicePtr { return std::make_shared<ModRoot>(); });
}

} // namespace Schema
