#include "script/scripting_globals.h"

#include "core/device_factory.h"
#include "core/operation.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kSupportedControllers[] = {
    ATTR_VALUE_CONTROLLER_NAME_OLMATH,       ATTR_VALUE_CONTROLLER_NAME_ZENTHARO,
    ATTR_VALUE_CONTROLLER_NAME_LOMBRAK,      ATTR_VALUE_CONTROLLER_NAME_ROVENTA,
    ATTR_VALUE_CONTROLLER_NAME_TOLBRIC,      ATTR_VALUE_CONTROLLER_NAME_VELTRIM,
    ATTR_VALUE_CONTROLLER_NAME_ARKOVAL,      ATTR_VALUE_CONTROLLER_NAME_QUELMAR,
    ATTR_VALUE_CONTROLLER_NAME_HOSVEN,       ATTR_VALUE_CONTROLLER_NAME_BRIMMOT,
    ATTR_VALUE_CONTROLLER_NAME_HALVISK,      ATTR_VALUE_CONTROLLER_NAME_RASKOVE,
    ATTR_VALUE_CONTROLLER_NAME_PELTRONE,     ATTR_VALUE_CONTROLLER_NAME_SIBBLET,
    ATTR_VALUE_CONTROLLER_NAME_KRASTOL,      ATTR_VALUE_CONTROLLER_NAME_FELWICK,
    ATTR_VALUE_CONTROLLER_NAME_MERRADO_LSI,  ATTR_VALUE_CONTROLLER_NAME_MERRADO_AHCI,
    ATTR_VALUE_CONTROLLER_NAME_ISKARNE,      ATTR_VALUE_CONTROLLER_NAME_NESKOR,
    ATTR_VALUE_CONTROLLER_NAME_CAMVIR,       ATTR_VALUE_CONTROLLER_NAME_OMBRELL,
    ATTR_VALUE_CONTROLLER_NAME_ZOPHIRA,      ATTR_VALUE_CONTROLLER_NAME_LIRRUM,
    ATTR_VALUE_CONTROLLER_NAME_SOLVEK,       ATTR_VALUE_CONTROLLER_NAME_FANDOLK,
    ATTR_VALUE_CONTROLLER_NAME_DORRIK,       ATTR_VALUE_CONTROLLER_NAME_BRUVIK,
    ATTR_VALUE_CONTROLLER_NAME_MELKORA,      ATTR_VALUE_CONTROLLER_NAME_MIRDAS,
    ATTR_VALUE_CONTROLLER_NAME_FOLMAR,       ATTR_VALUE_CONTROLLER_NAME_DESKARO,
    ATTR_VALUE_CONTROLLER_NAME_PASKELL,      ATTR_VALUE_CONTROLLER_NAME_QUENTAB,
    ATTR_VALUE_CONTROLLER_NAME_Q326BR,       ATTR_VALUE_CONTROLLER_NAME_Q603,
    ATTR_VALUE_CONTROLLER_NAME_Q603AR,       ATTR_VALUE_CONTROLLER_NAME_Q608,
    ATTR_VALUE_CONTROLLER_NAME_Q903,         ATTR_VALUE_CONTROLLER_NAME_J34,
    ATTR_VALUE_CONTROLLER_NAME_J34AR,        ATTR_VALUE_CONTROLLER_NAME_J36,
    ATTR_VALUE_CONTROLLER_NAME_J57BR,        ATTR_VALUE_CONTROLLER_NAME_Q329BR,
    ATTR_VALUE_CONTROLLER_NAME_Q856M,        ATTR_VALUE_CONTROLLER_NAME_Q908,
    ATTR_VALUE_CONTROLLER_NAME_Q903AR,       ATTR_VALUE_CONTROLLER_NAME_GUSTRO,
    ATTR_VALUE_CONTROLLER_NAME_GUSTRO_4PORT, ATTR_VALUE_CONTROLLER_NAME_GUSTRO_6PORT,
    ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT3,   ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT5,
    ATTR_VALUE_CONTROLLER_NAME_GUSTRO_VT7,   ATTR_VALUE_CONTROLLER_NAME_GUSTRO_RW59,
};

} // namespace

namespace QDMSCRIPTING_PRIVATE {

void ScriptingGlobals::createRootDevice(bool offline)
{
    if (m_root)
        return;
    m_root = Core::DeviceFactory::GetRoot()->CloneTree();
    m_root->Refresh(); // A copy has no operations until then.
    m_offline = offline;
}

ScriptingGlobals& scriptingGlobals()
{
    return Core::processState<ScriptingGlobals>();
}

} // namespace QDMSCRIPTING_PRIVATE

void initializeScriptingGlobals(bool offline, bool skipTables)
{
    if (!skipTables) {
        EnableBaseOperations();
        if (offline)
            EnableOptionalOperations();
        EnableConfigurationOperations();
    }
    QDMSCRIPTING_PRIVATE::ScriptingGlobals& globals = QDMSCRIPTING_PRIVATE::scriptingGlobals();
    globals.createRootDevice(offline);
    writeAllowedControllers(globals.m_root);
}

void writeAllowedControllers(const Core::DevicePtr& root)
{
    Core::DeviceOperation::ArgumentList mask = {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED}};
    for (const char* name : kSupportedControllers)
        mask.push_back({ATTR_NAME_CONTROLLER_NAME, name});

    // Without the mask, discovery takes every controller of the catalogue.
    (void)Core::performByName(*root, OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY, mask);
}
