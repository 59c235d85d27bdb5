#pragma once

#include "operations/config/logical_drive/caching_memory.h"
#include "operations/config/spares/spare_candidates.h"
#include "schema/visitors.h"
#include "script/actioneers/configure/logical_drive_section.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/steps/spare_selection.h"
#include "script/support/steps/encryption_steps.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct PreparationSoFar;

/// A controller as the clearing of its configuration leaves it: no array, no logical drive, and every drive that an
/// array or a spare held unassigned. A configure script is tried on it section by section, with the rules that the
/// configure applies to the controller itself, and it takes on what each section builds, so that a script that could
/// not be built after the clearing is refused before it.
///
/// It knows the arrays by number, which the letters of their labels stand for, and the drives by their devices in the
/// tree from which it was made.
class ClearedController {
public:
    explicit ClearedController(const Core::DevicePtr& controller);
    ~ClearedController();
    ClearedController(const ClearedController&) = delete;
    ClearedController& operator=(const ClearedController&) = delete;

    const Core::DevicePtr& device() const { return m_controller; }

    /// What a clearing of the configuration that a later block asks for leaves: as blank as the clearing of -reset
    /// leaves it, with what a clearing does not change (the HBA mode to come, the encryption) kept. The predictive
    /// spare activation goes off with the logical drives; where the script has made none, nothing changes.
    void clearConfiguration();
    const Core::DeviceList& unassigned() const { return m_unassigned; }

    int nextArrayNumber() const { return static_cast<int>(m_arrays.size()); }
    /// What its settings are judged by, once the script has built on it so far.
    RebuiltController rebuilt() const;
    std::size_t arrayCount() const { return m_arrays.size(); }
    /// The array that an ARRAY statement names, or nothing.
    std::optional<std::size_t> findArray(const std::string& id) const;
    LogicalDriveNumbering numberingOf(std::size_t array) const;
    /// Why the controller takes no new array, or no new caching array, by its state, its limits or for want of a
    /// drive; empty where it does.
    std::string newArrayRefusal(bool isCaching = false) const;

    /// Whether the creation of an array, a caching one or not, takes these drives: by their states, which the clearing
    /// leaves as they are, and by what the controller holds in an array of that kind. Whether it takes a drive that
    /// predicts its failure turns on the spare activation that the run sets anew after the clearing, so that is left
    /// to the run.
    bool takesForNewArray(const Core::DeviceList& drives, bool isCaching) const;
    /// Its number.
    std::size_t addArray(const Core::DeviceList& drives, bool isCaching = false);
    /// One array with one logical drive for each drive, laid out as their creation lays it out: RAID 0 of the largest
    /// size, in the default layout. What its check would report is taken back from `errors`, for the run reports the
    /// failure of such an array otherwise.
    void addRaid0Arrays(const Core::DeviceList& drives, CError& errors);
    /// Of a planned array, `volumes` says where they lie.
    void addLogicalDrives(std::size_t array, std::uint16_t count,
                          std::span<const Operations::VolumeExtent> volumes = {});
    void takeDrives(const Core::DeviceList& drives);

    /// The array as spares are chosen for it, and as the spare operation judges it once it is made with logical
    /// drives of the given kinds. An array keeps them for as long as the view does.
    SpareTarget spareTargetOf(std::size_t array) const;
    std::size_t dataDriveCount(std::size_t array) const { return m_dataDrives.at(array).size(); }
    Operations::PlannedArray plannedArray(std::size_t array, bool hasRaid0Drive, bool hasFaultTolerantDrive) const;
    /// Makes them its spares in that rebuild mode; they are no longer unassigned.
    void addSpares(std::size_t array, const Core::DeviceList& spares, const std::string& mode);
    /// Lays a data array out as its creation would, of the drives of its data and in the spare mode that its section
    /// asks. Nothing is sent.
    void planLayout(std::size_t array, const Core::DeviceList& drives, const std::string& spareMode);
    /// The array as the creation of its next logical drive will find it, outside the tree; null where it is not laid
    /// out.
    Schema::Array* plannedLayout(std::size_t array) const;
    /// Whether the data drives of an array that is laid out take rapid parity initialisation; nothing where it is not.
    std::optional<bool> takesRapidParity(std::size_t array) const;
    /// Whether the controller activates spares predictively, which the run sets anew: the clearing turns it off where
    /// the controller can have it and has something to clear, and the script's spare activation statement sets it
    /// before the arrays are made and after each array section. The rules that the trial asks read it from the
    /// controller, so the controller shows the mode of the view while the view lives, and the mode that was read once
    /// it is gone. Where the controller cannot switch, nothing changes it.
    void setPredictiveSpareRebuild(bool isOn);

    /// The controller's encryption as the encryption steps of the blocks so far leave it, which a PLAINTEXT statement
    /// is judged by; nothing where the view cannot tell.
    const std::optional<PlaintextState>& plaintextState() const { return m_plaintextState; }
    void setPlaintextState(std::optional<PlaintextState> state) { m_plaintextState = state; }
    /// As a return to the factory state of another controller leaves this one: nobody is logged in to it.
    void endLogin()
    {
        if (m_plaintextState)
            m_plaintextState->isLoggedIn = false;
    }

    /// The data logical drives that the script has made so far, and those of them whose full stripe, as their layout
    /// was judged, is larger than the controller can transform.
    MadeLogicalDrives madeLogicalDrives() const;

    /// Takes on what the encryption steps of the blocks so far leave, as `prepared` follows them: whether encryption is
    /// on after them, whether the controller is in express mode, and whether its encryption stays as the tree shows it.
    void followEncryptionStep(const PreparationSoFar& prepared);
    /// The controller as the logical drives that the script makes will find it, once the encryption steps of the blocks
    /// so far have run: as the tree shows it where they send nothing; else, where they leave encryption off, a view in
    /// which it is off and the rest is as the tree shows it; null where neither is known.
    std::shared_ptr<Core::Device> encryptionView() const;
    /// Whether encryptionView is the controller as the tree shows it.
    bool isEncryptionAsRead() const { return m_isEncryptionAsRead; }
    /// The logical drive of that number, counted from 1, as a reading shows it once it is made: with the encryption of
    /// encryptionView, unless `plaintext` asks for none. Null where the script makes none of that number, or its
    /// encryption is not known.
    std::shared_ptr<Schema::LogicalDrive> madeLogicalDrive(int number, const std::string& plaintext) const;
    /// The same, made by `controller` in place of encryptionView().
    std::shared_ptr<Schema::LogicalDrive> madeLogicalDrive(int number, const std::string& plaintext,
                                                           const Core::Device* controller) const;
    /// Takes note of logical drives that the script makes, with the PlainText= value `plaintext`: they are encrypted
    /// where the controller encrypts, or is in express mode, and they are not plaintext. Nothing is known of a caching
    /// logical drive's.
    void noteEncryptionOf(const std::string& plaintext, bool isCaching = false);
    /// Takes note of an express set-up that encodes the logical drives made so far: it encrypts those that it can, so
    /// whether one of them is encrypted is not known where it was not already.
    void noteEncoding()
    {
        if (m_logicalDriveCount != 0 && m_holdsEncrypted != true)
            m_holdsEncrypted.reset();
    }
    /// Whether one of the logical drives that the script makes is encrypted; nothing where that is not known.
    std::optional<bool> holdsEncryptedLogicalDrive() const { return m_holdsEncrypted; }

    /// Whether the run has set the controller to HBA mode, which it will be in from its next start: it then takes no
    /// logical drive.
    void setHbaModeNext(bool isNext) { m_isHbaModeNext = isNext; }
    bool isHbaModeNext() const { return m_isHbaModeNext; }
    /// Where the run reads the controller again after it has set the mode, the controller shows it, and refuses every
    /// new array for it as the run meets it; before, it refuses only their logical drives.
    void readHbaModeAgain() { m_isHbaModeShown = m_isHbaModeNext; }

    /// Why the array does not take the SSD bypass mode that its section sets, as it holds the logical drives that the
    /// script has put on it; available where it is not laid out.
    Core::FilterReturn accelerationRefusal(std::size_t array, bool isCaching) const;

    /// Lays the caching array out as its creation would, of its drives. Nothing is sent.
    void planCachingArray(const Core::DeviceList& drives);
    /// Takes on what the trial has found of the logical drives that addLogicalDrives has just added to the array for
    /// the section: the size of each, where it has judged it, whether they are caches, the logical drive that a cache
    /// is for, and whether they are on the SSD bypass path, with `acceleration` the mode that the array's section asks.
    void planLogicalDrives(std::size_t array, const CheckedSection& section, const std::string& acceleration);
    /// Why the array refuses a new logical drive of that kind, a cache volume or not, as the creation asks it before
    /// the controller's limit of logical drives: by the kind of the array and, for a cache volume, by the controller's
    /// state and limits as the clearing leaves them and the logical drives that the script has made. A caching array
    /// that is not planned is judged by its kind alone.
    Core::FilterReturn creationRefusal(std::size_t array, bool isCaching) const;
    /// Why the caching array has no room for a cache volume; available where it is not planned.
    Core::FilterReturn cacheRoomRefusal() const;
    /// The logical drive of that number, counted from 1, as of the smallest size that can be cached where the trial
    /// does not know its size; null where the script makes none of that number.
    std::shared_ptr<Schema::LogicalDrive> plannedLogicalDrive(int number) const;
    bool knowsSizeOf(int number) const;
    /// Why the logical drive of that number, counted from 1, takes no cache; of one whose size the trial does not
    /// know, only a refusal that no size would lift.
    Core::FilterReturn cachedDriveRefusal(int number) const;
    /// What the creation of a cache volume offers on that logical drive; null where the caching array is not planned.
    /// `inLeastRoom` asks for the offer in the least room and caching memory that the earlier cache volumes leave,
    /// under the strips that the controller may choose for them; null where that is not known.
    Core::CapabilityPtr cachingOffer(const Schema::LogicalDrive& cached, bool inLeastRoom = false) const;
    /// The caching array as the cache volumes that the script has made so far leave it, in its room and in the caching
    /// memory that the offer reckons with; null where it is not planned, or where the trial does not know what an
    /// earlier cache volume takes.
    const Schema::Array* cachingRoom() const { return m_isCachingRoomKnown ? m_plannedCachingArray.get() : nullptr; }
    /// The same, as the strips that the controller may choose for the earlier cache volumes leave the least room; null
    /// where that is not known either.
    const Schema::Array* leastCachingRoom() const
    {
        return m_isLeastCachingRoomKnown ? m_leastRoomCachingArray.get() : nullptr;
    }

private:
    /// Takes every array, logical drive and spare away, and gives the drives that they held back.
    void forgetConfiguration();

    Core::DevicePtr m_controller;
    Core::DeviceList m_unassigned;
    /// The numbers of each array's logical drives, as the tree gives them.
    std::vector<std::set<std::string>> m_arrays;
    std::uint16_t m_logicalDriveCount = 0;
    /// The number of the caching array, of which the script makes one at most.
    std::optional<std::size_t> m_cachingArray;
    /// Those that the controller holds once the clearing has taken those of the tree away.
    std::uint16_t cacheArrayCount() const { return m_cachingArray ? 1 : 0; }
    /// The data drives of each array.
    std::vector<Core::DeviceList> m_dataDrives;
    /// The drives, in tree order.
    Core::DeviceList m_drives;
    /// Of each drive that is a spare, the rebuild mode of each array that it serves.
    SpareModes m_spareModes;
    /// The spares of each array that has some, and their rebuild mode.
    std::map<std::size_t, std::pair<Core::DeviceList, std::string>> m_spares;

    /// Those of the array, in tree order.
    Core::DeviceList sparesOf(std::size_t array) const;
    /// Those of the arrays whose spares are dedicated, array by array.
    Core::DeviceList dedicatedSpares() const;

    /// A data array that is laid out, and where the logical drives that the script puts on it lie.
    struct PlannedLayout {
        std::shared_ptr<Schema::Array> array;
        Operations::PhysicalDrives dataDrives;
        std::vector<Operations::VolumeExtent> volumes;
    };
    std::map<std::size_t, PlannedLayout> m_plannedArrays;
    std::shared_ptr<Schema::LogicalDrive> smallestCacheable(std::size_t index) const;

    /// What the caches may take once the clearing has freed what those of the tree hold.
    Operations::CachingMemory m_cachingMemory;
    std::shared_ptr<Schema::Array> m_plannedCachingArray;
    Operations::PhysicalDrives m_cachingDrives;
    /// Where the cache volumes that the script makes lie on the caching array.
    std::vector<Operations::VolumeExtent> m_cacheVolumes;
    bool m_isCachingRoomKnown = true;
    /// The caching array, the cache volumes and the caching memory as the strips that the controller may choose for
    /// them leave the least room.
    std::shared_ptr<Schema::Array> m_leastRoomCachingArray;
    std::vector<Operations::VolumeExtent> m_leastRoomCacheVolumes;
    Operations::CachingMemory m_leastCachingMemory;
    bool m_isLeastCachingRoomKnown = true;
    /// A cache volume takes its room of the caching array, and the one that is paired its caching memory.
    void addCacheVolumes(const CheckedSection& section);
    /// The logical drives that the script makes, by number counted from 0, and whether the trial knows the size of
    /// each.
    std::vector<std::shared_ptr<Schema::LogicalDrive>> m_logicalDrives;
    std::vector<bool> m_isSizeKnown;
    std::vector<bool> m_isUntransformable;
    bool m_isHbaModeNext = false;
    bool m_isHbaModeShown = false;
    bool m_isEncryptionAsRead = true;
    std::optional<bool> m_encrypts;
    std::optional<bool> m_isExpress = false;
    std::optional<PlaintextState> m_plaintextState;
    std::optional<bool> m_holdsEncrypted = false;
    /// The controller's predictive spare rebuild as it was read.
    std::optional<std::string> m_readSpareActivation;
};

/// As the creation of a cache volume judges it on `controller`, once the caching array has offered it: its room, the
/// logical drive that it caches, then its level and size; where it lies goes to `section`. What the trial does not know
/// is left to the run. False after the report that the run would give.
[[nodiscard]] bool checkCacheVolumeOn(const ClearedController& controller, CheckedSection& section, CError& errors);
