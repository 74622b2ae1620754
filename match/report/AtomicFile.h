#pragma once

#include <string>
#include <string_view>

#include "base/Result.h"

namespace quintor::match {

// Files that a reader may open at any moment (a report a browser reloads during a run).
namespace AtomicFile {

// Writes `content` to a temporary file beside `path` and renames it over `path`: a reader sees
// the old file or the new one, never a part. Fails with the file named and why.
Result<void> Replace(const std::string& path, std::string_view content);

}  // namespace AtomicFile

}  // namespace quintor::match
