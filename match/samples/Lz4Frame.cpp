/*
 * Writes and reads LZ4 frames through liblz4, appending to the caller's string. Each writing step
 * grows the string by the library's worst case, lets it write there, and has Checked trim the
 * excess. Begin creates the context that Update and End go on with, so it must come first; the
 * reader creates its own at the first Decode and keeps it, so a frame may be split over several
 * calls.
 */
#include "match/samples/Lz4Frame.h"

#include <lz4frame.h>

namespace quintor::match {

namespace {

LZ4F_cctx* Context(void* p) {
    return static_cast<LZ4F_cctx*>(p);
}

// `code` is either an error or the number of bytes written after `before`. With `before` 100 and a
// code of 7, `out` ends at 107 bytes; on an error it returns to 100, so no filler bytes stay
// behind.
Result<void> Checked(std::size_t code, std::string& out, std::size_t before) {
    if (LZ4F_isError(code)) {
        out.resize(before);
        return Fail(std::string("LZ4: ") + LZ4F_getErrorName(code));
    }
    out.resize(before + code);
    return Success();
}

}  // namespace

Lz4Frame::~Lz4Frame() {
    LZ4F_freeCompressionContext(Context(m_context));
}

bool Lz4Frame::Available() {
    return true;
}

Result<void> Lz4Frame::Begin(std::string& out) {
    LZ4F_cctx* context = nullptr;
    if (LZ4F_isError(LZ4F_createCompressionContext(&context, LZ4F_VERSION))) {
        return Fail("LZ4: no compression context");
    }
    // Stored before the header is written, so that the destructor frees the context even when that
    // step fails.
    m_context = context;
    const std::size_t before = out.size();
    out.resize(before + LZ4F_HEADER_SIZE_MAX);
    return Checked(LZ4F_compressBegin(context, out.data() + before, LZ4F_HEADER_SIZE_MAX, nullptr),
                   out, before);
}

Result<void> Lz4Frame::Update(std::string_view bytes, std::string& out) {
    const std::size_t before = out.size();
    // The bound also covers input the library held back from earlier calls. The null preferences
    // must match those given to Begin. An update may well write 0 bytes, when the library only
    // buffers its input.
    const std::size_t bound = LZ4F_compressBound(bytes.size(), nullptr);
    out.resize(before + bound);
    return Checked(LZ4F_compressUpdate(Context(m_context), out.data() + before, bound,
                                       bytes.data(), bytes.size(), nullptr),
                   out, before);
}

Result<void> Lz4Frame::End(std::string& out) {
    const std::size_t before = out.size();
    // With no new input, the bound covers what is still buffered and the end of the frame.
    const std::size_t bound = LZ4F_compressBound(0, nullptr);
    out.resize(before + bound);
    return Checked(LZ4F_compressEnd(Context(m_context), out.data() + before, bound, nullptr), out,
                   before);
}

Lz4Reader::~Lz4Reader() {
    LZ4F_freeDecompressionContext(static_cast<LZ4F_dctx*>(m_context));
}

Result<void> Lz4Reader::Decode(std::string_view bytes, std::string& out) {
    if (m_context == nullptr) {
        LZ4F_dctx* context = nullptr;
        if (LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION))) {
            return Fail("LZ4: no decompression context");
        }
        m_context = context;
    }
    char decoded[1 << 16];
    // Starting at 0 lets empty input skip the loop and leave m_atEnd as it was.
    std::size_t filled = 0;
    // Called again while the buffer came back full: the frame may hold more than it took.
    while (!bytes.empty() || filled == sizeof decoded) {
        filled = sizeof decoded;
        // Both sizes go in as room or input available and come back as bytes written or read.
        std::size_t taken = bytes.size();
        const std::size_t hint = LZ4F_decompress(static_cast<LZ4F_dctx*>(m_context), decoded,
                                                 &filled, bytes.data(), &taken, nullptr);
        if (LZ4F_isError(hint)) {
            return Fail(std::string("LZ4: ") + LZ4F_getErrorName(hint));
        }
        out.append(decoded, filled);
        bytes.remove_prefix(taken);
        // The library returns 0 once a frame is fully decoded; otherwise the value is a hint of
        // how much input it wants next.
        m_atEnd = hint == 0;
    }
    return Success();
}

}  // namespace quintor::match
