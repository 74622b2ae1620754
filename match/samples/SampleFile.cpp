/*
 * Writes game samples to one file over several runs, with an index beside it that tells which
 * games and how many bytes the finished runs left. Open prepares the run and, unless it starts
 * afresh, checks the file against the index. Add and AddEntries feed Write, which gathers bytes in
 * m_entries and moves full blocks, compressed or plain, through m_buffer to the file. Close writes
 * the rest and appends the index line last, so a run that breaks off leaves bytes no index line
 * covers, which the next Open can cut off.
 */
#include "match/samples/SampleFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

namespace quintor::match {

namespace {

// The entries go on in blocks of this size (LZ4's default block).
constexpr std::size_t kBlock = 1 << 16;

std::string Why(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

}  // namespace

SampleFile::SampleFile() = default;

// Finishes the file as Close does, index line included, but drops its result; a caller that must
// know of a failure calls Close itself first.
SampleFile::~SampleFile() {
    (void)Close();
}

Result<void> SampleFile::Open(const SampleSettings& settings, const std::string& schedule,
                              int planned, bool afresh) {
    m_settings = settings;
    m_run = SampleRun{schedule, planned, settings, {}, 0};
    // Indexed by game number from 1 to `planned`, hence the extra element; entry 0 stays unused.
    m_taken.assign(static_cast<std::size_t>(planned) + 1, false);
    m_note.clear();
    const std::string index = SampleIndex::PathOf(settings.path);
    // The old index goes before the file is emptied, as its byte counts would no longer hold.
    // Otherwise the check runs before the file is opened for appending, since it may shorten it;
    // it needs m_run and m_taken set above.
    if (afresh) {
        std::error_code ignored;
        std::filesystem::remove(platform::FileSystem::NativePath(index), ignored);
    } else if (Result<void> checked = CheckEarlierRuns(); !checked) {
        return checked;
    }
    std::FILE* file = platform::FileSystem::OpenFile(settings.path, afresh ? "wb" : "ab");
    if (file == nullptr) {
        return Fail(Why(settings.path));
    }
    m_file = file;
    if (settings.lz4) {
        m_lz4 = std::make_unique<Lz4Frame>();
        // The frame header only goes to m_buffer here and reaches the file with the first flush.
        if (Result<void> begun = m_lz4->Begin(m_buffer); !begun) {
            m_lz4.reset();
            m_buffer.clear();
            std::fclose(m_file);
            // With no open file, Close returns at once and adds no index line for this run.
            m_file = nullptr;
            return begun;
        }
    }
    return Success();
}

// The runs in the index must be of this schedule and these settings; the file must hold what the
// last of them says, and what a run that did not finish wrote after it is cut off.
Result<void> SampleFile::CheckEarlierRuns() {
    const std::string& path = m_settings.path;
    const std::string index = SampleIndex::PathOf(path);
    Result<std::vector<SampleRun>> runs = SampleIndex::Read(path);
    if (!runs) {
        return runs.Failure();
    }
    for (const SampleRun& earlier : *runs) {
        if (const std::string why = SampleIndex::Mismatch(earlier, m_run); !why.empty()) {
            return Fail(index + ": " + why);
        }
        for (const GameRun& g : earlier.games) {
            // Marks the games the file already holds, so that Add passes over them.
            for (int n = g.first; n <= g.last && n < static_cast<int>(m_taken.size()); ++n) {
                m_taken[n] = true;
            }
        }
    }
    std::error_code error;
    const std::filesystem::path native = platform::FileSystem::NativePath(path);
    // A missing file counts as 0 bytes, which is right when the index has no runs either.
    const std::uintmax_t size = std::filesystem::exists(native, error)
                                    ? std::filesystem::file_size(native, error)
                                    : 0;
    if (error) {
        return Fail(path + ": " + error.message());
    }
    // `bytes` is the length of the whole file after a run, so the last run's figure is enough. If
    // it says 1000, a file of 1200 loses its last 200 bytes and one of 900 is refused. Without
    // runs in the index nothing is cut, as the samples may be someone's data.
    const std::uintmax_t whole = runs->empty() ? 0 : runs->back().bytes;
    if (size > whole && runs->empty()) {
        return Fail(path + ": holds samples that no " + index +
                    " describes; give a new file (or --resume to write it afresh)");
    }
    if (size < whole) {
        return Fail(path + ": shorter than " + index + " says (" + std::to_string(size) + " of " +
                    std::to_string(whole) + " bytes)");
    }
    if (size > whole) {
        std::filesystem::resize_file(native, whole, error);
        if (error) {
            return Fail(path + ": " + error.message());
        }
        m_note = path + ": the " + std::to_string(size - whole) +
                 " bytes a run that did not finish wrote are cut off";
    }
    return Success();
}

Result<void> SampleFile::Add(const GameRecord& record) {
    // Games outside the plan and games already held are skipped as a success, so a resumed run can
    // offer its records again.
    if (record.game < 1 || record.game >= static_cast<int>(m_taken.size()) ||
        m_taken[record.game]) {
        return Success();
    }
    m_taken[record.game] = true;
    AppendGame(m_run.games, record.game);
    return Write(EncodeSamples(m_settings.format, record,
                               SampleGame(record, m_settings.freq, m_settings.seed)));
}

Result<void> SampleFile::AddEntries(std::string_view bytes) {
    return Write(bytes);
}

// Entries added by AddEntries come without game numbers; this names their games for the index
// line, so it must be called before Close.
void SampleFile::AddGames(const std::vector<GameRun>& games) {
    for (const GameRun& g : games) {
        for (int n = g.first; n <= g.last; ++n) {
            AppendGame(m_run.games, n);
        }
    }
}

Result<void> SampleFile::Write(std::string_view bytes) {
    m_entries += bytes;
    std::size_t sent = 0;
    // With 150000 bytes waiting, two blocks of 65536 go out and 18928 bytes stay in m_entries for
    // a later call or Close.
    for (; m_entries.size() - sent >= kBlock; sent += kBlock) {
        const std::string_view block = std::string_view(m_entries).substr(sent, kBlock);
        if (m_lz4) {
            if (Result<void> compressed = m_lz4->Update(block, m_buffer); !compressed) {
                return compressed;
            }
        } else {
            m_buffer += block;
        }
    }
    m_entries.erase(0, sent);
    return sent > 0 ? Flush() : Success();
}

Result<void> SampleFile::Flush() {
    const std::size_t size = m_buffer.size();
    const bool written =
        size == 0 || (std::fwrite(m_buffer.data(), 1, size, m_file) == size && std::fflush(m_file) == 0);
    // Cleared even after a failed write, so the same bytes are not sent twice.
    m_buffer.clear();
    return written ? Success() : Fail(Why(m_settings.path));
}

Result<void> SampleFile::Close() {
    if (m_file == nullptr) {
        return Success();
    }
    // The steps below go on after a failure, so that the file gets closed in every case; the first
    // failure is then reported, and no index line is written.
    Result<void> ended = Success();
    if (m_lz4) {
        ended = m_lz4->Update(m_entries, m_buffer);
        if (ended) {
            ended = m_lz4->End(m_buffer);
        }
        m_lz4.reset();
    } else {
        m_buffer += m_entries;
    }
    m_entries.clear();
    Result<void> flushed = Flush();
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ended) {
        return ended;
    }
    if (!flushed) {
        return flushed;
    }
    std::error_code error;
    // The size is taken after closing, when all bytes have left the stream, and becomes the length
    // the next run checks against.
    const std::uintmax_t end =
        std::filesystem::file_size(platform::FileSystem::NativePath(m_settings.path), error);
    if (!closed || error) {
        return Fail(closed ? m_settings.path + ": " + error.message() : Why(m_settings.path));
    }
    // Only a run whose samples are all in the file joins the index.
    m_run.bytes = end;
    const std::string index = SampleIndex::PathOf(m_settings.path);
    std::FILE* out = platform::FileSystem::OpenFile(index, "ab");
    const std::string line = SampleIndex::Line(m_run);
    const bool indexed = out != nullptr && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    // fclose comes before the test of `indexed`, so that the index is closed even after a short
    // write; it also reports a line that could not be flushed.
    if (out == nullptr || std::fclose(out) != 0 || !indexed) {
        return Fail(Why(index));
    }
    return Success();
}

}  // namespace quintor::match
