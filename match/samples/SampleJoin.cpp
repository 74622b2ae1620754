/*
 * Joins sample files by checking first and copying after: ReadPart holds each file against its
 * index, JoinSamples settles that no game is held twice and that the files can stand end to end,
 * and Copy then sends their bytes through one SampleFile. The output is opened only once those
 * checks have passed, so a refusal there leaves an existing output as it was. The first run read
 * is shared by the ReadPart calls and gives the output its schedule and settings.
 */
#include "match/samples/SampleJoin.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "match/samples/Lz4Frame.h"
#include "match/samples/SampleFile.h"
#include "match/samples/SampleIndex.h"
#include "platform/FileSystem.h"

namespace quintor::match {

namespace {

// One file to join, as its index describes it.
struct Part {
    std::string path;
    std::vector<GameRun> games;  // ascending
    std::uintmax_t bytes = 0;    // what its whole runs wrote
};

// Reads the index of `path`; its runs must match `first`, the first run read (set from this file's
// when there is none yet).
Result<Part> ReadPart(const std::string& path, std::optional<SampleRun>& first,
                      JoinedSamples& joined) {
    const std::string index = SampleIndex::PathOf(path);
    Result<std::vector<SampleRun>> runs = SampleIndex::Read(path);
    if (!runs) {
        return runs.Failure();
    }
    if (runs->empty()) {
        return Fail(path + ": no " + index +
                    " beside it: not the samples of a finished run of quintor-match");
    }
    // The last run's count covers the whole file, because each index line holds the file's size
    // after its run, not the run's own share.
    Part part{path, {}, runs->back().bytes};
    for (const SampleRun& run : *runs) {
        if (!first) {
            // Set from a single run, not a file, so the later runs of the same file are compared
            // with it too.
            first = run;
        } else if (const std::string why = SampleIndex::Mismatch(*first, run); !why.empty()) {
            return Fail(index + ": " + why);
        }
        for (const GameRun& g : run.games) {
            // Copy cannot reorder entries, so games must ascend over all runs of a file. After
            // 1-10, a run 8-12 is refused (8 <= 10) and 11-12 is taken.
            if (!part.games.empty() && g.first <= part.games.back().last) {
                return Fail(path + ": its games are not in game order (" + GamesText(run.games) +
                            " after " + std::to_string(part.games.back().last) +
                            "); a run with --resume writes it afresh");
            }
            // The owner table in JoinSamples is indexed by game number and ends at planned, so a
            // higher number must stop here. Mismatch has already made planned the same for all
            // runs.
            if (g.last > run.planned) {
                return Fail(index + ": game " + std::to_string(g.last) + " is not in the schedule");
            }
            part.games.push_back(g);
        }
    }
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::file_size(platform::FileSystem::NativePath(path), error);
    if (error) {
        return Fail(path + ": " + error.message());
    }
    if (size < part.bytes) {
        return Fail(path + ": shorter than " + index + " says (" + std::to_string(size) + " of " +
                    std::to_string(part.bytes) + " bytes)");
    }
    if (size > part.bytes) {
        joined.notes.push_back(path + ": the " + std::to_string(size - part.bytes) +
                               " bytes after its last whole run are left out");
    }
    return part;
}

// Sends the first `part.bytes` bytes of the part's file, decoded with lz4, into `out`.
Result<void> Copy(const Part& part, bool lz4, SampleFile& out) {
    std::FILE* in = platform::FileSystem::OpenFile(part.path, "rb");
    if (in == nullptr) {
        return Fail(part.path + ": cannot be read");
    }
    // One reader serves the whole file, since an LZ4 frame can run across the chunk boundaries.
    Lz4Reader reader;
    std::string chunk(1 << 16, '\0'), decoded;
    std::uintmax_t left = part.bytes;
    Result<void> copied = Success();
    while (copied && left > 0) {
        // The last read is cut to what is left, so bytes after the last whole run stay out: 100000
        // bytes are read as 65536 and 34464.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(left, chunk.size()));
        const std::size_t got = std::fread(chunk.data(), 1, want, in);
        // ReadPart found the file long enough, so a short read here means a read error or a file
        // that has shrunk since.
        if (got != want) {
            copied = Fail(part.path + ": cannot be read");
            break;
        }
        left -= got;
        const std::string_view bytes(chunk.data(), got);
        if (!lz4) {
            copied = out.AddEntries(bytes);
            continue;
        }
        decoded.clear();
        if (const Result<void> read = reader.Decode(bytes, decoded); !read) {
            copied = Fail(part.path + ": " + read.Message());
        } else {
            copied = out.AddEntries(decoded);
        }
    }
    std::fclose(in);
    // Asked only when the copy went well, so that an earlier error is the one reported.
    if (copied && lz4 && !reader.AtFrameEnd()) {
        return Fail(part.path + ": its last LZ4 frame is cut short");
    }
    return copied;
}

// Compares the files themselves, so two spellings of a path or a link count as the same. When the
// comparison fails, as for an output that does not exist yet, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(platform::FileSystem::NativePath(a),
                                       platform::FileSystem::NativePath(b), error);
}

}  // namespace

Result<JoinedSamples> JoinSamples(const std::vector<std::string>& files, const std::string& out) {
    JoinedSamples joined;
    std::vector<Part> parts;
    std::optional<SampleRun> first;  // the run the others are checked against
    for (const std::string& path : files) {
        // The output and its index are begun anew before the copy, which would destroy an input of
        // the same name.
        if (SameFile(path, out) || SameFile(SampleIndex::PathOf(path), SampleIndex::PathOf(out))) {
            return Fail(out + ": the joined file cannot be one of the files joined");
        }
        Result<Part> part = ReadPart(path, first, joined);
        if (!part) {
            return part.Failure();
        }
        parts.push_back(std::move(*part));
    }
    if (!first) {
        return Fail("no sample files to join");
    }
    joined.planned = first->planned;
    // Which file holds each game: a game in two is refused.
    std::vector<int> owner(static_cast<std::size_t>(joined.planned) + 1, -1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const GameRun& g : parts[i].games) {
            for (int n = g.first; n <= g.last; ++n) {
                if (owner[n] >= 0) {
                    return Fail("game " + std::to_string(n) + " is in both " + parts[owner[n]].path +
                                " and " + parts[i].path);
                }
                owner[n] = static_cast<int>(i);
                ++joined.count;
            }
        }
    }
    // The sort and the check below take the first and last run of each part, so parts without
    // games must go first. Their settings have been checked by now.
    std::erase_if(parts, [](const Part& p) { return p.games.empty(); });
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
        return a.games.front().first < b.games.front().first;
    });
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Each part ascends and no game is shared, so comparing neighbours is enough. Parts 1-3,
        // 7-9 and 4-6 are refused, since 4 < 9; parts 1-6 and 7-9 pass.
        if (parts[i].games.front().first < parts[i - 1].games.back().last) {
            return Fail(parts[i - 1].path + " and " + parts[i].path +
                        " hold games in turns: they cannot be joined in game order");
        }
    }
    std::vector<GameRun> missing;
    for (int n = 1; n <= joined.planned; ++n) {
        if (owner[n] < 0) {
            AppendGame(missing, n);
        }
    }
    joined.missing = GamesText(missing);

    SampleSettings settings = first->settings;
    settings.path = out;
    SampleFile written;
    if (Result<void> opened = written.Open(settings, first->schedule, joined.planned, true);
        !opened) {
        return opened.Failure();
    }
    for (const Part& part : parts) {
        if (Result<void> copied = Copy(part, settings.lz4, written); !copied) {
            return copied.Failure();
        }
        // Games are added part by part in the order of the copied entries, as the index lists
        // games in the file's order.
        written.AddGames(part.games);
    }
    // Buffered entries and the index line are written here, so the join can still fail at this
    // point.
    if (Result<void> closed = written.Close(); !closed) {
        return closed.Failure();
    }
    return joined;
}

}  // namespace quintor::match
