#include "operations/registry/classes/catalogue.h"

#include "operations/raw/bmic_pass_through.h"
#include "operations/raw/scsi_pass_through.h"

namespace Operations {

CreatorList rawCommandClasses()
{
    return {
        creatorOf<ReadBMICCommand>(), creatorOf<WriteBMICCommand>(), creatorOf<ReadBMICData>(),
        creatorOf<ReadSCSICommand>(), creatorOf<WriteSCSICommand>(), creatorOf<SendATACommand>(),
        creatorOf<SendSMPCommand>(),
    };
}

} // namespace Operations
