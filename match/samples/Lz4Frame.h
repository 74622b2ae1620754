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

// LZ4 frames being read, one after the other (a file of runs with lz4 holds a frame a run). Each
// call appends what it decodes to `out`. Builds without liblz4 fail.
class Lz4Reader {
  public:
    Lz4Reader() = default;
    ~Lz4Reader();
    Lz4Reader(const Lz4Reader&) = delete;
    Lz4Reader& operator=(const Lz4Reader&) = delete;

    Result<void> Decode(std::string_view bytes, std::string& out);
    // Whether every frame begun has ended: false when the bytes stop inside one.
    bool AtFrameEnd() const { return m_atEnd; }

  private:
    void* m_context = nullptr;
    bool m_atEnd = true;
};

}  // namespace quintor::match
