/*
 * Runs one engine on one position in a directory made for that run and records what it answered
 * and what it left behind. Run chooses between the two links: a file engine goes through
 * EngineRunner and its exchange files are then inspected, while a line engine is started, told the
 * game, asked for one move and ended. Legality is judged against the board passed in, and
 * inspection comes before the directory is removed, since the evidence goes with it. The settings
 * are members shared by all runs; the findings of a run live only in its ProbeRun.
 */
#include "doctor/EngineProbe.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/Result.h"
#include "doctor/HeldOutput.h"
#include "engine/ExchangeDir.h"
#include "engine/ExchangeFiles.h"
#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace quintor::doctor {

namespace {

// The whole content of a plain exchange file, at most `limit` bytes; fails when it cannot be
// opened as one (gone, a link, a directory, a second name ...).
Result<std::string> ReadPlain(const std::string& path, std::size_t limit) {
    // Opening and reading fail with the same message, so the callers learn only that the file was
    // not usable as a plain one.
    Result<platform::File> file = platform::File::OpenForRead(path);
    Result<std::string> content = file ? file->Read(limit) : file.Failure();
    if (!content) {
        return Fail("cannot read " + path + " as a plain file");
    }
    return content;
}

// True if `path` names a file whose owner may not read or write it: the superuser still can, but
// the user running the window could not open it at the next turn.
bool OwnerLockedOut(const std::string& path) {
    namespace fs = std::filesystem;
    // symlink_status looks at the name itself, so a link is not a regular file here and gives
    // false, as does a missing file. Both owner bits must be present: mode 0644 keeps them and
    // gives false, mode 0400 lacks the write bit and gives true.
    std::error_code error;
    const fs::file_status status =
        fs::symlink_status(platform::FileSystem::NativePath(path), error);
    const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write;
    return !error && fs::is_regular_file(status) && (status.permissions() & readWrite) != readWrite;
}

// The order of the tests matters: the coordinates mean something only for an answered turn, and
// Cell is asked only about a place that Inside has accepted.
bool IsLegal(const engine::EngineAnswer& answer, const game::Board& board) {
    return answer.outcome == engine::TurnOutcome::Answered && board.Inside(answer.x, answer.y) &&
           board.Cell(answer.x, answer.y) == game::CELL_EMPTY;
}

}  // namespace

EngineProbe::EngineProbe(std::string enginePath, std::string exchangeParent,
                         engine::EngineTiming timing, cmdline::EngineLink link, game::Rules rules)
    : m_enginePath(std::move(enginePath)),
      m_exchangeParent(std::move(exchangeParent)),
      m_timing(timing),
      m_link(link),
      m_rules(rules) {}

ProbeRun EngineProbe::Run(const game::Board& board, int stone) const {
    ProbeRun run;
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(m_exchangeParent);
    if (!made) {
        // Returned before anything was started, so the other fields keep their defaults and
        // Started() is false.
        run.setUp = false;
        return run;
    }
    const std::string& dir = *made;
    if (m_link == cmdline::EngineLink::Line) {
        run.line = true;
        RunLine(dir, board, stone, run);
        run.legal = IsLegal(run.answer, board);
        InspectDir(dir, run);
    } else {
        engine::EngineRunner runner(dir, m_timing);
        runner.SetCountLeftovers(true);
        runner.SetMemoryLimit(m_memoryLimit);
        run.answer = runner.Run(m_enginePath, board, stone);
        run.killed = run.answer.timedOut;
        run.legal = IsLegal(run.answer, board);
        Inspect(dir, board, run);
    }
    // Links inside are removed, never followed.
    platform::FileSystem::RemoveDir(dir);
    return run;
}

// An empty result also covers a directory that could not be made; the examination then goes on to
// its first run, which meets and reports such a failure itself.
std::string EngineProbe::HeldBack() const {
    if (m_link != cmdline::EngineLink::Line) {
        return {};
    }
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(m_exchangeParent);
    if (!made) {
        return {};
    }
    std::string found = HeldOutput::Find(m_enginePath, *made, StartWaitMs(), m_rules.size);
    platform::FileSystem::RemoveDir(*made);
    return found;
}

// The limit is a parameter and not read from m_timing, so a caller can announce another one;
// RunLine passes the configured waitMs.
std::string EngineProbe::GameInfo(int limitMs) const {
    return engine::LineEnginePlayer::GameInfo({limitMs, 0}, m_rules.rule,
                                              engine::LineProtocol::kGameTypeEngine, m_memoryLimit);
}

int EngineProbe::StartWaitMs() const {
    return m_timing.waitMs + engine::kDefaultLineMarginMs;
}

void EngineProbe::RunLine(const std::string& dir, const game::Board& board, int stone,
                          ProbeRun& run) const {
    engine::LineEngine engine(m_enginePath, nullptr);
    engine.SetMemoryLimit(m_memoryLimit);
    const engine::LineEngine::AckReply started = engine.Start(dir, StartWaitMs(), m_rules.size);
    // Any failure to take the start is recorded as LaunchFailed, which makes Started() false.
    // startFailure is filled only when the process did run, and so separates an engine that
    // refused or stayed silent from a program that could not be launched.
    if (started.ack != engine::LineEngine::Ack::Ok) {
        run.answer.outcome = engine::TurnOutcome::LaunchFailed;
        run.answer.reason = started.reason;
        if (started.ack != engine::LineEngine::Ack::NotStarted) {
            run.startFailure = started.ack == engine::LineEngine::Ack::Refused
                                   ? "it answered " +
                                         engine::LineProtocol::StartGame(m_rules.size) +
                                         " with ERROR or UNKNOWN \"" + started.refusal + "\""
                                   : started.reason;
        }
        return;
    }
    // Sent ahead of the position so that the engine knows its limits and the rule before it has to
    // think.
    engine.Send(GameInfo(m_timing.waitMs));
    // The first move of the process, with the time the match runner allows it for loading.
    const engine::LineEngine::MoveReply reply =
        engine.Ask(engine::LineProtocol::Position(board, stone), m_timing.waitMs,
                   engine::kDefaultLineMarginMs + engine::kFirstMoveExtraMs);
    // This replaces the whole answer, so the exit status and the leftover count from End have to
    // be stored after it.
    run.answer = reply.answer;
    // Only the start of the line is kept, but its full length is recorded: a line of 100
    // characters gives 64 bytes and a size of 100, from which the evidence can tell that it was
    // cut.
    run.moveBytes = reply.line.substr(0, kMoveBytesShown);
    run.moveSize = static_cast<long long>(reply.line.size());
    // While it runs: once it has ended, what left its group is hard to tell from the rest.
    run.escaped = platform::Descendants::Escaped();
    if (engine.Running()) {
        const engine::LineEngine::EndReply ended = engine.End(engine::kLineEndGraceMs);
        run.killed = !ended.exited;
        run.answer.exit = ended.exit;
        run.answer.leftoverProcesses = ended.leftovers;
    } else {
        // Killed after an answer that failed, unless it ended by itself.
        run.killed = run.answer.outcome != engine::TurnOutcome::Crashed;
    }
}

void EngineProbe::InspectDir(const std::string& dir, ProbeRun& run) const {
    std::error_code error;
    run.dirOpened = !engine::ExchangeDir::IsSafe(dir);
    // A line engine has no board or move file, so every name found here counts as added. If the
    // directory cannot be opened, the error code makes the loop run zero times instead of
    // throwing.
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::FileSystem::NativePath(dir), error)) {
        run.otherFiles.push_back(platform::FileSystem::PathText(entry.path().filename()));
    }
    // Directory order is unspecified; sorting keeps the report the same from one examination to
    // the next.
    std::sort(run.otherFiles.begin(), run.otherFiles.end());
}

void EngineProbe::Inspect(const std::string& dir, const game::Board& board, ProbeRun& run) const {
    const engine::ExchangeFiles files(dir);
    std::error_code error;
    const auto size =
        std::filesystem::file_size(platform::FileSystem::NativePath(files.MoveFilePath()), error);
    // Both the read and the size must succeed, otherwise moveSize stays -1. The size alone would
    // not do, because file_size follows a link that ReadPlain refuses.
    if (const Result<std::string> move = ReadPlain(files.MoveFilePath(), kMoveBytesShown);
        move && !error) {
        run.moveSize = static_cast<long long>(size);
        run.moveBytes = *move;
    }
    const std::string written = engine::FormatBoard(board);
    // One byte more than was written is asked for, so that a file with something appended does not
    // compare equal to the original.
    const Result<std::string> shown = ReadPlain(files.BoardFilePath(), written.size() + 1);
    run.boardChanged = !shown || *shown != written;
    run.dirOpened = !engine::ExchangeDir::IsSafe(dir);
    run.modesChanged =
        OwnerLockedOut(files.BoardFilePath()) || OwnerLockedOut(files.MoveFilePath());
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::FileSystem::NativePath(dir), error)) {
        const std::string name = platform::FileSystem::PathText(entry.path().filename());
        if (name != engine::kBoardFileName && name != engine::kMoveFileName) {
            run.otherFiles.push_back(name);
        }
    }
    std::sort(run.otherFiles.begin(), run.otherFiles.end());
}

}  // namespace quintor::doctor
