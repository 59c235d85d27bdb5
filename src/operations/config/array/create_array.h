#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"

namespace Operations {

class CachingMemory;
class DriveSelection;

enum class ArrayPurpose { Data, Caching };

/// Makes an array of the drives named by ATTR_NAME_UNIQUE_ID, optionally with ATTR_NAME_SPARE_REBUILD_MODE, and reports
/// its ATTR_NAME_ARRAY_NUMBER.
///
/// Nothing is sent: the controller learns of an array with its first logical drive. The array has no operations until
/// it is reenumerated.
class WriteCreateArray
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CREATE_ARRAY, Schema::ArrayController> {
public:
    explicit WriteCreateArray(ArrayPurpose purpose = ArrayPurpose::Data) : m_purpose(purpose) {}

    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    /// Builds the array, outside the tree, of drives that the caller has checked. Fails when they are too many.
    static Core::OperationReturn createArray(ArrayPurpose purpose, const DriveSelection& drives,
                                             const Schema::ArrayController& controller,
                                             std::shared_ptr<Schema::Array>& array);

    /// The same, and puts it into the tree with these as its data drives.
    static Core::OperationReturn addArray(ArrayPurpose purpose, const DriveSelection& drives,
                                          Schema::ArrayController& controller, std::shared_ptr<Schema::Array>& array);

private:
    ArrayPurpose m_purpose;
};

/// The same for the one array of SSDs that holds a controller's cache volumes.
class WriteCreateCachingArray final : public WriteCreateArray {
public:
    WriteCreateCachingArray() : WriteCreateArray(ArrayPurpose::Caching) {}

    Core::FilterReturn availability(Schema::ArrayController& controller) const override;

protected:
    const char* pNameImpl() const override { return Interface::Vocabulary::OPERATION_WRITE_CREATE_CACHING_ARRAY; }
};

/// Gives a new array the roaming rebuild mode, which its logical drives take on when they are made.
void makeSparesRoam(Schema::Array& array);

/// Whether a drive that is unassigned, or that a clearing would leave so, can be in a new array for that purpose.
bool canJoinNewArray(const Core::Device& drive, const Core::Device& controller, ArrayPurpose purpose);

/// What the creation of a caching array asks before what the creation of every array asks: that the controller
/// supports SSD caching, the status of its cache and its caching memory, `memory`, that it has no caching array yet and
/// has a free SSD.
Core::FilterReturn judgeNewCachingArray(Schema::ArrayController& controller, const CachingMemory& memory,
                                        bool hasCachingArray, bool hasFreeSsd);

} // namespace Operations
