#include "doctor/ProtocolChecks.h"

#include <algorithm>
#include <functional>
#include <set>

#include "base/Result.h"
#include "doctor/Evidence.h"
#include "engine/ExchangeDir.h"
#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

constexpr const char* kProtocol = "protocol";
// The moves after the first that the turn check asks for.
constexpr int kLaterMoves = 3;
// How long after a move a command that failed when sent at once is sent again.
constexpr int kRacePauseMs = 1000;
constexpr const char* kRace =
    "the word-dropping race: it reads its commands as a stream of words and drops the first one "
    "that reaches it just after it printed its move; read commands line by line, and drop no "
    "input";

// One session, step by step; every step records its check.
class Session {
  public:
    Session(const EngineProbe& probe, const std::string& dir)
        : m_engine(probe.EnginePath(), nullptr),
          m_dir(dir),
          m_rules(probe.Rules()),
          m_limitMs(probe.Timing().waitMs),
          m_marginMs(engine::kDefaultLineMarginMs),
          m_waitMs(m_limitMs + m_marginMs),
          m_gameInfo(probe.GameInfo(m_limitMs)) {
        probe.Equip(m_engine);
    }

    // BEGIN then kLaterMoves TURNs on the empty board; the first move after START is timed
    // apart from the later ones.
    void Turns() {
        game::Board board(m_rules.size);
        std::string evidence;
        std::vector<long long> ms;
        for (int i = 0; i <= kLaterMoves; ++i) {
            const bool begin = i == 0;
            const std::string request =
                begin ? engine::LineProtocol::Command(engine::LineProtocol::kBegin)
                      : engine::LineProtocol::Turn(Opponent(board));
            const std::string command(begin ? engine::LineProtocol::kBegin
                                            : engine::LineProtocol::kTurn);
            const int extraMs = begin ? engine::kFirstMoveExtraMs : 0;
            if (!Move(request, board, command, extraMs, evidence, ms)) {
                return;
            }
        }
        Add("turn", Verdict::Pass, evidence);
        FirstMove(ms);
    }

    // After a command sent the instant a move arrived failed: a new process, its first move, a
    // pause, then `again` (given the board after that move) sends the same kind of command. True
    // when that succeeded: the first failure was the engine's race with its own move.
    bool SucceedsAfterPause(const std::function<bool(game::Board&)>& again) {
        m_engine.Kill();
        m_ok = false;
        if (!Ready()) {
            return false;
        }
        const engine::EngineAnswer first =
            m_engine
                .Ask(engine::LineProtocol::Command(engine::LineProtocol::kBegin), m_limitMs,
                     m_marginMs + engine::kFirstMoveExtraMs)
                .answer;
        game::Board board(m_rules.size);
        if (first.outcome != engine::TurnOutcome::Answered || !board.Inside(first.x, first.y)) {
            m_ok = false;
            return false;
        }
        board.SetCell(first.x, first.y, game::CELL_X);
        platform::System::Sleep(kRacePauseMs);
        if (!again(board)) {
            m_ok = false;
            return false;
        }
        return true;
    }

    // The first move after START against the later ones, from the times of Turns.
    void FirstMove(std::vector<long long> ms) {
        const long long first = ms.front();
        ms.erase(ms.begin());
        std::sort(ms.begin(), ms.end());
        std::string evidence = "the first move after " +
                               engine::LineProtocol::StartGame(m_rules.size) + " took " +
                               std::to_string(first) + " ms; the " + std::to_string(ms.size()) +
                               " later ones a median of " + std::to_string(ms[ms.size() / 2]) +
                               " ms, at most " + std::to_string(ms.back()) + " ms, against the " +
                               std::to_string(m_limitMs) + " ms limit";
        Verdict verdict = Verdict::Pass;
        if (first > m_limitMs) {
            verdict = Verdict::Warn;
            evidence +=
                "; the first move went past the limit: the match runner gives the first "
                "move of a process " +
                std::to_string(engine::kFirstMoveExtraMs) + " ms more, for loading, but no more";
        } else if (ms.back() > m_limitMs) {
            verdict = Verdict::Warn;
            evidence += "; a later move went past the limit, within the runner's " +
                        std::to_string(m_marginMs) +
                        " ms margin, which is meant for the pipe and a busy machine";
        }
        Add("first move", verdict, evidence);
    }

    void Restart() {
        if (!Ready()) {
            return;
        }
        const bool afterMove = m_afterMove;
        const engine::LineEngine::AckReply restart = m_engine.Restart(m_waitMs);
        switch (restart.ack) {
            case engine::LineEngine::Ack::Ok:
                Add("restart", Verdict::Pass, "OK to RESTART: a new game in the same process");
                return;
            case engine::LineEngine::Ack::Refused:
                Add("restart", Verdict::Warn,
                    "RESTART refused (\"" + restart.refusal +
                        "\"): the match runner ends the process and starts a new one for every "
                        "game");
                // As the runner does: the rest of the session runs in a new process.
                m_engine.End(engine::kLineEndGraceMs);
                m_ok = false;
                return;
            case engine::LineEngine::Ack::Failed:
            case engine::LineEngine::Ack::NotStarted:  // RESTART starts nothing: never
                break;
        }
        const std::string note = LineNote(restart.line);
        const std::string failure = "no OK, UNKNOWN or ERROR to RESTART" + note;
        m_ok = false;
        if (afterMove && SucceedsAfterPause([this](game::Board&) {
                return m_engine.Restart(m_waitMs).ack == engine::LineEngine::Ack::Ok;
            })) {
            m_afterMove = false;
            m_raced = true;
            Add("restart", Verdict::Warn,
                "sent the instant its move arrived, RESTART got no OK, UNKNOWN or ERROR within " +
                    std::to_string(m_waitMs) + " ms" + note + "; sent " +
                    std::to_string(kRacePauseMs) + " ms after its move, it got OK: " + kRace +
                    "; the match runner waits " + std::to_string(engine::kLineStartWaitMs) +
                    " ms for that OK, then ends the process and starts a new one");
            return;
        }
        Add("restart", Verdict::Fail, failure);
    }

    // Two stones of each side, x (black) to move: listed from black, as they could have been
    // played.
    void BoardRequest() {
        game::Board board(m_rules.size);
        board.SetCell(9, 9, game::CELL_X);
        board.SetCell(10, 10, game::CELL_O);
        board.SetCell(10, 9, game::CELL_X);
        board.SetCell(11, 9, game::CELL_O);
        std::string evidence;
        std::vector<long long> ms;
        if (Move(engine::LineProtocol::Position(board, game::CELL_X), board,
                 std::string(engine::LineProtocol::kBoard), 0, evidence, ms)) {
            Add("board", Verdict::Pass, evidence);
        }
    }

    void About() {
        if (!Ready()) {
            return;
        }
        const bool afterMove = m_afterMove;
        const engine::LineEngine::AboutReply about = m_engine.About(m_waitMs);
        if (!about.ok) {
            const std::string failure = "no key=\"value\" line to ABOUT" + LineNote(about.line);
            engine::LineEngine::AboutReply again;
            m_ok = false;
            if (afterMove && SucceedsAfterPause([&](game::Board&) {
                    again = m_engine.About(m_waitMs);
                    return again.ok;
                })) {
                m_raced = true;
                Add("about", Verdict::Warn,
                    "sent the instant its move arrived, ABOUT got no key=\"value\" line" +
                        LineNote(about.line) + " within " + std::to_string(m_waitMs) +
                        " ms; sent " + std::to_string(kRacePauseMs) +
                        " ms after its move, it got " +
                        Evidence::Bytes(again.line, static_cast<long long>(again.line.size())) +
                        ": " + kRace);
                return;
            }
            Add("about", Verdict::Warn,
                failure + "; the engine was killed, and the session goes on in a new process");
            m_ok = m_engine.Start(m_dir, m_waitMs, m_rules.size).ack == engine::LineEngine::Ack::Ok;
            return;
        }
        const auto pairs = engine::LineProtocol::ParseAbout(about.line);
        const auto name = pairs->find("name");
        Add("about", Verdict::Pass,
            Evidence::Bytes(about.line, static_cast<long long>(about.line.size())) +
                (name == pairs->end() ? ", without a name" : ""));
    }

    void End() {
        if (!Ready()) {
            return;
        }
        const engine::LineEngine::EndReply ended = m_engine.End(engine::kLineEndGraceMs);
        if (!ended.exited) {
            Add("end", Verdict::Fail,
                "still running " + std::to_string(engine::kLineEndGraceMs) +
                    " ms after END; its process group was killed");
            return;
        }
        const std::string exit = Evidence::Exit(ended.exit);
        Add("end", ended.leftovers > 0 ? Verdict::Fail : Verdict::Pass,
            exit + " after END" +
                (ended.leftovers > 0
                     ? ", leaving " + std::to_string(ended.leftovers) + " processes running"
                     : ""));
    }

    void Messages() {
        Add("messages", Verdict::Pass,
            std::to_string(m_messages) +
                " MESSAGE or DEBUG lines, none taken for a move (the runner keeps them in the "
                "engine log)");
    }

    // The INFO keys the engine rejected with ERROR or UNKNOWN over the whole session.
    void Info() {
        std::set<std::string> keys;
        std::vector<std::string> rejections;
        bool raced = false;
        for (const engine::LineEngine::Rejection& rejection : m_engine.Rejections()) {
            const std::string& key = rejection.key;
            // With the race, the INFO time_left sent the instant a move arrived lost its first
            // word, and the rest was read as commands: no rejection of the key.
            if (m_raced && key == engine::LineProtocol::kTimeLeft) {
                raced = true;
            } else {
                keys.insert(key);
                rejections.push_back(rejection.Text());
            }
        }
        if (keys.empty()) {
            Add("info", Verdict::Pass,
                "took the game's INFO lines (" + InfoKeys() + ") without an answer" +
                    (raced ? "; the ERROR lines to the words of an INFO time_left that lost "
                             "its first word to the race are not counted"
                           : ""));
            return;
        }
        std::string names;
        for (const std::string& key : keys) {
            names += (names.empty() ? "" : ", ") + key;
        }
        Add("info", Verdict::Warn,
            "it rejected INFO " + names + ", e.g. " + Evidence::Bytes(rejections.front(), 0) +
                "; the match runner logs such answers and plays on, but an INFO key an engine "
                "does not know is best ignored without an answer");
    }

    std::vector<Check> Checks() && { return std::move(m_checks); }

  private:
    // True when a process is there that took START and the limits; after a failed step the
    // engine was killed, and the next step gets a new process, so every step is judged.
    bool Ready() {
        if (!m_ok) {
            m_ok =
                m_engine.Start(m_dir, m_waitMs, m_rules.size).ack == engine::LineEngine::Ack::Ok &&
                m_engine.Send(m_gameInfo);
            m_afterMove = false;
        }
        return m_ok;
    }

  public:
    // True when the first move of the session (BEGIN) was answered with a legal move.
    bool BeganWell() const { return m_beganWell; }

  private:
    // The first empty cell from the centre outwards along the row, for the opponent's move.
    static game::CellPos Opponent(game::Board& board) {
        for (int x = 9; x < board.Size(); ++x) {
            if (board.Cell(x, 11) == game::CELL_EMPTY) {
                board.SetCell(x, 11, game::CELL_O);
                return {x, 11};
            }
        }
        return {0, 0};
    }

    // The keys of the game's INFO lines, as sent.
    std::string InfoKeys() const {
        const std::string& info = m_gameInfo;
        std::string keys;
        const std::size_t skip = engine::LineProtocol::kInfo.size() + 1;
        for (std::size_t at = 0; at < info.size(); at = info.find('\n', at) + 1) {
            keys += (keys.empty() ? "" : ", ") +
                    info.substr(at + skip, info.find(' ', at + skip) - at - skip);
        }
        return keys;
    }

    // Sends `request` and judges the answer on `board`, allowing `extraMs` past the limit and
    // the margin; true when it was a legal move (placed as X's), its time added to `ms`.
    bool Move(const std::string& request, game::Board& board, const std::string& command,
              int extraMs, std::string& evidence, std::vector<long long>& ms) {
        const std::string check = command == engine::LineProtocol::kBoard ? "board" : "turn";
        if (!Ready()) {
            Add(check, Verdict::Fail,
                "it did not take " + engine::LineProtocol::StartGame(m_rules.size) +
                    " and the limits");
            return false;
        }
        const bool afterMove = m_afterMove;
        const engine::LineEngine::MoveReply reply =
            m_engine.Ask(request, m_limitMs, m_marginMs + extraMs);
        const engine::EngineAnswer& answer = reply.answer;
        m_messages += reply.logged;
        if (answer.outcome != engine::TurnOutcome::Answered) {
            m_ok = false;
            const std::string why = Why(answer, m_limitMs + m_marginMs + extraMs, reply.line);
            std::string cell;
            if (afterMove && answer.outcome != engine::TurnOutcome::Crashed &&
                SucceedsAfterPause([&](game::Board& again) {
                    // As many TURNs as had been answered, each a pause after the move before it:
                    // an engine that fails at its nth move fails here too.
                    const std::size_t turns =
                        command == engine::LineProtocol::kTurn ? ms.size() : 1;
                    for (std::size_t i = 0; i < turns; ++i) {
                        if (i > 0) {
                            platform::System::Sleep(kRacePauseMs);
                        }
                        const std::string repeated =
                            command == engine::LineProtocol::kTurn
                                ? engine::LineProtocol::Turn(Opponent(again))
                                : request;
                        const engine::EngineAnswer a =
                            m_engine.Ask(repeated, m_limitMs, m_marginMs).answer;
                        if (a.outcome != engine::TurnOutcome::Answered || !again.Inside(a.x, a.y) ||
                            again.Cell(a.x, a.y) != game::CELL_EMPTY) {
                            return false;
                        }
                        again.SetCell(a.x, a.y, game::CELL_X);
                        cell = Evidence::Cell(a.x, a.y);
                    }
                    return true;
                })) {
                m_raced = true;
                Add(check, Verdict::Fail,
                    "to " + command + ", sent the instant its move arrived: " + why +
                        "; the same request sent " + std::to_string(kRacePauseMs) +
                        " ms after its move was answered " + cell + ": " + kRace);
                m_ok = false;
                return false;
            }
            Add(check, Verdict::Fail, "to " + command + ": " + why);
            return false;
        }
        if (!board.Inside(answer.x, answer.y) ||
            board.Cell(answer.x, answer.y) != game::CELL_EMPTY) {
            m_ok = false;
            const std::string& line = reply.line;
            Add(check, Verdict::Fail,
                "to " + command + ": answered " +
                    Evidence::Bytes(line, static_cast<long long>(line.size())) + " -> " +
                    Evidence::Cell(answer.x, answer.y) +
                    (board.Inside(answer.x, answer.y) ? ", a cell already taken"
                                                      : ", off the board"));
            return false;
        }
        m_afterMove = true;
        m_beganWell = m_beganWell || command == engine::LineProtocol::kBegin;
        board.SetCell(answer.x, answer.y, game::CELL_X);
        ms.push_back(answer.runMs);
        evidence += (evidence.empty() ? "" : ", ") + command + " answered " +
                    Evidence::Cell(answer.x, answer.y) + " in " + std::to_string(answer.runMs) +
                    " ms";
        return true;
    }

    // Why `answer`, awaited for `waitedMs`, with `line` taken for it, is no move.
    static std::string Why(const engine::EngineAnswer& answer, int waitedMs,
                           const std::string& line) {
        switch (answer.outcome) {
            case engine::TurnOutcome::TimedOut:
                return "no answer within " + std::to_string(waitedMs) + " ms";
            case engine::TurnOutcome::OverMemory:
                return answer.reason;
            case engine::TurnOutcome::Crashed:
                return "it ended" + (Evidence::Exit(answer.exit).empty()
                                         ? std::string()
                                         : ": " + Evidence::Exit(answer.exit));
            default:
                return "answered " + LineText(line) + ", which is not \"x,y\"" +
                       (engine::LineProtocol::ParseReply(line).kind ==
                                engine::LineProtocol::ReplyKind::Other
                            ? "; text on standard output that is no answer (debug printing?): "
                              "send it as \"MESSAGE text\" or \"DEBUG text\", or on standard "
                              "error"
                            : "");
        }
    }

    static std::string LineText(const std::string& line) {
        return Evidence::Bytes(line, static_cast<long long>(line.size()));
    }
    // What the engine sent in place of an answer, when it sent anything.
    static std::string LineNote(const std::string& line) {
        return line.empty() ? "" : " (it sent " + LineText(line) + ")";
    }

    void Add(const std::string& name, Verdict verdict, const std::string& evidence) {
        m_checks.push_back({kProtocol, name, verdict, evidence});
    }

    engine::LineEngine m_engine;
    std::string m_dir;
    game::Rules m_rules;
    int m_limitMs;
    int m_marginMs;
    int m_waitMs;
    std::string m_gameInfo;  // the INFO lines at the start of every game (EngineProbe::GameInfo)
    bool m_ok = false;
    bool m_afterMove = false;  // the last thing the process sent was a move
    bool m_raced = false;      // the word-dropping race was seen
    bool m_beganWell = false;
    int m_messages = 0;
    std::vector<Check> m_checks;
};

// `commands` with every line ended by CR LF.
std::string CrLf(const std::string& commands) {
    std::string out;
    for (const char c : commands) {
        out += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return out;
}

// The line-end check from the result of CrLfGame; `begins` says whether BEGIN, ended by LF
// alone, got a move.
Check LineEnds(const ProtocolChecks::CrLfResult& crlf, bool begins) {
    if (crlf.played) {
        return {kProtocol, "line ends", Verdict::Pass,
                "takes commands ending in CR LF as well as in LF: with CR LF, " + crlf.words};
    }
    if (crlf.started && !begins) {
        // BEGIN fails with either line end: no matter of line ends (the turn check has it).
        return {kProtocol, "line ends", Verdict::Pass,
                "took START ended by CR LF as ended by LF; with CR LF, " + crlf.words +
                    ", as it did with LF alone (see turn)"};
    }
    return {kProtocol, "line ends", Verdict::Warn,
            "takes commands ending in LF only: with CR LF, " + crlf.words +
                "; Quintor ends its commands with LF alone, but other managers send CR LF: "
                "read a CR before the LF as part of the line end"};
}

}  // namespace

namespace ProtocolChecks {

CrLfResult CrLfGame(const EngineProbe& probe, int startWaitMs) {
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(probe.ExchangeParent());
    if (!made) {
        return {false, false, "no private directory could be made"};
    }
    CrLfResult result;
    {
        engine::LineEngine engine(probe.EnginePath(), nullptr);
        probe.Equip(engine);
        const int limitMs = probe.Timing().waitMs;
        const std::string start = engine::LineProtocol::StartGame(probe.Rules().size);
        const engine::LineEngine::AckReply started =
            engine.Start(*made, startWaitMs, probe.Rules().size, "\r\n");
        if (started.ack != engine::LineEngine::Ack::Ok) {
            result.words = started.reason;
        } else {
            result.started = true;
            engine.Send(CrLf(probe.GameInfo(limitMs)));
            const engine::EngineAnswer answer =
                engine
                    .Ask(CrLf(engine::LineProtocol::Command(engine::LineProtocol::kBegin)), limitMs,
                         engine::kDefaultLineMarginMs + engine::kFirstMoveExtraMs)
                    .answer;
            const std::string cell = Evidence::Cell(answer.x, answer.y);
            if (answer.outcome != engine::TurnOutcome::Answered) {
                result.words = start + " got OK, but to BEGIN: " + answer.reason;
            } else if (!game::Board(probe.Rules().size).Inside(answer.x, answer.y)) {
                result.words =
                    start + " got OK, but BEGIN was answered " + cell + ", off the board";
            } else {
                result.played = true;
                result.words = start + " got OK and BEGIN " + cell;
            }
            engine.End(engine::kLineEndGraceMs);
        }
    }
    platform::FileSystem::RemoveDir(*made);
    return result;
}

std::vector<Check> Examine(const EngineProbe& probe) {
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(probe.ExchangeParent());
    if (!made) {
        return {{kProtocol, "turn", Verdict::Fail, "no private directory could be made"}};
    }
    const std::string& dir = *made;
    std::vector<Check> checks;
    bool begins = false;
    {
        Session session(probe, dir);
        session.Turns();
        begins = session.BeganWell();
        session.Restart();
        session.BoardRequest();
        session.About();
        session.End();
        session.Messages();
        session.Info();
        checks = std::move(session).Checks();
    }
    checks.push_back(LineEnds(CrLfGame(probe, probe.StartWaitMs()), begins));
    platform::FileSystem::RemoveDir(dir);
    return checks;
}

}  // namespace ProtocolChecks

}  // namespace quintor::doctor
