#pragma once

// The commands for SSD cache units. They share their opcodes with the controller's own cache, and tell themselves apart
// by the low byte of the index. Their parameter holds an action or page above the number of a logical drive.

#include "commands/bmic/controller_commands.h"

inline constexpr std::uint8_t kSSDCacheIndex = 1;

class SetSSDCacheConfigBase : public SetControllerCommand<SetSSDCacheLUNTrait> {
protected:
    enum class Action : std::uint16_t { Create = 1, ForcedDestroy = 2, SafeDestroy = 3, ChangeParameters = 5 };

    SetSSDCacheConfigBase(Action action, std::uint16_t cacheUnit)
    {
        setParameter(static_cast<std::uint32_t>(action) << 16 | cacheUnit);
        setIndexLowByte(kSSDCacheIndex);
    }
};

/// Makes the logical drive `cacheUnit` the cache of the one that `payload()` names.
class SetSSDCacheConfigCreate : public SetSSDCacheConfigBase {
public:
    explicit SetSSDCacheConfigCreate(std::uint16_t cacheUnit) : SetSSDCacheConfigBase(Action::Create, cacheUnit) {}
};

class SetSSDCacheDestroy : public SetSSDCacheConfigBase {
public:
    enum class Mode { Forced, Safe };

    SetSSDCacheDestroy(Mode mode, std::uint16_t cacheUnit)
        : SetSSDCacheConfigBase(mode == Mode::Forced ? Action::ForcedDestroy : Action::SafeDestroy, cacheUnit)
    {}
};

class SetSSDCacheChangeParameters : public SetSSDCacheConfigBase {
public:
    explicit SetSSDCacheChangeParameters(std::uint16_t cacheUnit)
        : SetSSDCacheConfigBase(Action::ChangeParameters, cacheUnit)
    {}
};

/// The trait of one page: the same command, with that page's layout as its payload.
template <typename Page>
struct SSDCachePageTrait : SenseSSDCacheLUNTrait {
    using Payload = Page;
};

template <typename Page, std::uint32_t PageNumber>
class SenseControllerCacheConfigStatusBase : public SenseControllerCommand<SSDCachePageTrait<Page>> {
public:
    explicit SenseControllerCacheConfigStatusBase(std::uint16_t logicalDrive)
    {
        this->setParameter(PageNumber << 16 | logicalDrive);
        this->setIndexLowByte(kSSDCacheIndex);
    }
};

using SenseControllerCacheConfigSettings = SenseControllerCacheConfigStatusBase<LU_CACHE_SENSE, 0>;
using SenseControllerCacheConfigStatistics = SenseControllerCacheConfigStatusBase<LU_CACHE_STATS, 1>;

class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase<LU_CACHE_RAM_INFO, 3> {
public:
    SenseControllerCacheRamInfo() : SenseControllerCacheConfigStatusBase(0) {}
};
