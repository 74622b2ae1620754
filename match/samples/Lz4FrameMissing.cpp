// The LZ4 frame of a build without liblz4 (the Windows cross build): samples are written
// and read uncompressed only.
#include "match/samples/Lz4Frame.h"

namespace quintor::match {

Lz4Frame::~Lz4Frame() = default;

bool Lz4Frame::Available() {
    return false;
}

Result<void> Lz4Frame::Begin(std::string&) {
    return Fail("this build cannot write LZ4");
}

Result<void> Lz4Frame::Update(std::string_view, std::string&) {
    return Fail("this build cannot write LZ4");
}

Result<void> Lz4Frame::End(std::string&) {
    return Fail("this build cannot write LZ4");
}

Lz4Reader::~Lz4Reader() = default;

Result<void> Lz4Reader::Decode(std::string_view, std::string&) {
    return Fail("this build cannot read LZ4");
}

}  // namespace quintor::match
