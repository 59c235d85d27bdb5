#pragma once

// Whether the data drives of an array can be changed, and in which ways.

#include "core/filter.h"
#include "schema/visitors.h"

#include <functional>

namespace Operations {

/// A filter about the array at or above the device.
class ArrayFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const final;

private:
    virtual Core::FilterReturn judge(Schema::Array& array) const = 0;
};

/// The controller can take drives out of an array.
class ACERequirementFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

class AllowExpandArrayFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

class AllowShrinkArrayFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

/// Some of its drives can be exchanged for others of the same interface.
class AllowMoveArrayFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

/// All of its drives can be exchanged for drives of another interface.
class AllowReplaceArrayFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

/// It holds only RAID 0, and there is a second drive for each of its own.
class AllowMirrorArrayFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

/// The array can be reshaped in any of these five ways. If not, the reason is that against mirroring it.
class WriteManageDataDrivesFilter final : public ArrayFilter {
    Core::FilterReturn judge(Schema::Array& array) const override;
};

/// A data array with logical drives, on a controller that can transform them. `reasonIfEmpty` is for one without.
Core::FilterReturn checkTransformable(Schema::Array& array, std::string_view reasonIfEmpty);

/// Whether a reshaping may lay out anew the logical drives of an array that a change of its drives left on different
/// drives, with a gap in front of those that it moved to larger extents.
enum class AcrossCutShortGap { No, Yes };

/// What every reshaping needs, around the test of one kind of it, which runs only for a healthy array.
Core::FilterReturn checkReshaping(Schema::Array& array, const std::function<Core::FilterReturn()>& ownTest,
                                  AcrossCutShortGap acrossGap = AcrossCutShortGap::No);

} // namespace Operations
