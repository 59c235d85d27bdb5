#pragma once

#include "common/byte_view.h"

/// The piece of a firmware image that one transfer carries.
struct FirmwareChunk {
    Common::ByteView bytes;
    std::size_t offset = 0;
};

/// An empty list stands for an image that cannot be sent.
using FirmwareChunks = std::vector<FirmwareChunk>;

/// Only the last chunk may be shorter than `chunkSize`. Empty for an empty image or a size of 0.
FirmwareChunks cutIntoChunks(Common::ByteView image, std::size_t chunkSize);

/// Cuts a text of S-records between records, into batches of about 11 KiB. Empty unless it consists of whole records.
FirmwareChunks cutIntoRecordBatches(Common::ByteView image);
