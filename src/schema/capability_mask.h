#pragma once

namespace Interface::StorageMod {

/// The features that the library's client has asked for or waived. OPERATION_WRITE_SET_CAPABILITY_MASK sets them.
struct GlobalCapabilityMaskClass {
    bool m_EnableOfflineSupport = false;        ///< No operating system is using the logical drives.
    bool m_EnableQDMScripting = false;          ///< Filters drop the checks that only interactive clients need.
    bool m_EnableQDMScriptingSplitJoin = false; ///< Splitting and joining mirrors is always offered.
    bool m_EnableExperimental = false;
    bool m_EnablePLIMMasking = false;
    bool m_PDriveControllerInfo = false;
    bool m_EnableMelvornDebug = false;
    bool m_EnableAnySEPFlash = true;

    // Off hides the feature, whatever a controller supports.
    bool m_SanitizeSupport = true;
    bool m_EncryptionSupport = true;
    bool m_BrantelSupport = true;
    bool m_FendrelSupport = true;
};

} // namespace Interface::StorageMod

namespace Schema {

/// The switches of the process.
Interface::StorageMod::GlobalCapabilityMaskClass& capabilityMask();

} // namespace Schema
