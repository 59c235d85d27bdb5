#pragma once

#include <cstdio>
#include <memory>

namespace Common {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// Owns an open stdio file. A writer that must know whether closing failed releases it and closes it itself.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace Common
