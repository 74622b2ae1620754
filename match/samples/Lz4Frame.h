#pragma once

#include <string>
#include <string_view>

#include "base/Result.h"

namespace quintor::match {

// An LZ4 frame being written (liblz4's frame API: what the lz4 command reads). Each call
// appends its compressed bytes to `out`. Builds without liblz4 have none: Available is false and
// Begin fails.
class Lz4Frame {
  public:
    Lz4Frame() = default;
    ~Lz4Frame();
    Lz4Frame(const Lz4Frame&) = delete;
    Lz4Frame& operator=(const Lz4Frame&) = delete;

    static bool Available();

    Result<void> Begin(std::string& out);
    Result<void> Update(std::string_view bytes, std::string& out);
    Result<void> End(std::string& out);

  private:
    void* m_context = nullptr;
};

}  // namespace quintor::match
