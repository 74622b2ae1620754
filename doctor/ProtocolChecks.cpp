#include "doctor/ProtocolChecks.h"

#include <algorithm>
#include <set>

#include "base/Result.h"
#include "doctor/Evidence.h"
#include "engine/ExchangeDir.h"
#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "platform/FileSystem.h"

namespace quintor::doctor {

namespace {

constexpr const char* kProtocol = "protocol";
// The moves after the first that the turn check asks for.
constexpr int kLaterMoves = 3;

// One session, step by step; every step records its check.
class Session {
  public:
    Session(const EngineProbe& probe, const std::string& dir)
        : m_engine(probe.EnginePath(), nullptr),
          m_dir(dir),
          m_rules(probe.Rules()),
          m_limitMs(probe.Timing().waitMs),
          m_marginMs(engine::kDefaultLineMarginMs),
          m_waitMs(m_limitMs + m_marginMs) {}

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
        } else if (ms.back() * 2 >= m_limitMs) {
            verdict = Verdict::Warn;
            evidence += "; a later move took half the limit or more";
        }
        Add("first move", verdict, evidence);
    }

    void Restart() {
        if (!Ready()) {
            return;
        }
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
                Add("restart", Verdict::Fail,
                    "no OK, UNKNOWN or ERROR to RESTART" + LineNote(restart.line));
                m_ok = false;
                return;
        }
    }

    void BoardRequest() {
        game::Board board(m_rules.size);
        board.SetCell(9, 9, game::CELL_O);
        board.SetCell(10, 10, game::CELL_X);
        board.SetCell(10, 9, game::CELL_O);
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
        const engine::LineEngine::AboutReply about = m_engine.About(m_waitMs);
        if (!about.ok) {
            Add("about", Verdict::Warn,
                "no key=\"value\" line to ABOUT" + LineNote(about.line) +
                    "; the engine was killed, and the session goes on in a new process");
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
        for (const engine::LineEngine::Rejection& rejection : m_engine.Rejections()) {
            keys.insert(rejection.key);
        }
        if (keys.empty()) {
            Add("info", Verdict::Pass,
                "took the game's INFO lines (" + InfoKeys() + ") without an answer");
            return;
        }
        std::string names;
        for (const std::string& key : keys) {
            names += (names.empty() ? "" : ", ") + key;
        }
        Add("info", Verdict::Warn,
            "it rejected INFO " + names + ", e.g. " +
                Evidence::Bytes(m_engine.Rejections().front().Text(), 0) +
                "; the match runner logs such answers and plays on, but an INFO key an engine "
                "does not know is best ignored without an answer");
    }

    std::vector<Check> Checks() && { return std::move(m_checks); }

  private:
    // True when a process is there that took START 20 and the limits; after a failed step the
    // engine was killed, and the next step gets a new process, so every step is judged.
    bool Ready() {
        if (!m_ok) {
            m_ok =
                m_engine.Start(m_dir, m_waitMs, m_rules.size).ack == engine::LineEngine::Ack::Ok &&
                m_engine.Send(engine::LineEnginePlayer::GameInfo({m_limitMs, 0}, m_rules.rule));
        }
        return m_ok;
    }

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
        const std::string info = engine::LineEnginePlayer::GameInfo({m_limitMs, 0}, m_rules.rule);
        std::string keys;
        for (std::size_t at = 0; at < info.size(); at = info.find('\n', at) + 1) {
            const auto parsed = engine::LineProtocol::ParseInfo(
                std::string_view(info).substr(at, info.find('\n', at) - at));
            keys += (keys.empty() ? "" : ", ") + (parsed ? parsed->key : std::string());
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
        const engine::LineEngine::MoveReply reply =
            m_engine.Ask(request, m_limitMs, m_marginMs + extraMs);
        const engine::EngineAnswer& answer = reply.answer;
        m_messages += reply.logged;
        if (answer.outcome != engine::TurnOutcome::Answered) {
            m_ok = false;
            Add(check, Verdict::Fail, "to " + command + ": " + Why(answer, reply.line));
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
        board.SetCell(answer.x, answer.y, game::CELL_X);
        ms.push_back(answer.runMs);
        evidence += (evidence.empty() ? "" : ", ") + command + " answered " +
                    Evidence::Cell(answer.x, answer.y) + " in " + std::to_string(answer.runMs) +
                    " ms";
        return true;
    }

    std::string Why(const engine::EngineAnswer& answer, const std::string& line) const {
        switch (answer.outcome) {
            case engine::TurnOutcome::TimedOut:
                return "no answer within " + std::to_string(m_waitMs) + " ms";
            case engine::TurnOutcome::Crashed:
                return "it ended" + (Evidence::Exit(answer.exit).empty()
                                         ? std::string()
                                         : ": " + Evidence::Exit(answer.exit));
            default:
                return "answered " + LineText(line) + ", which is not \"x,y\"";
        }
    }

    static std::string LineText(const std::string& line) {
        return Evidence::Bytes(line, static_cast<long long>(line.size()));
    }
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
    bool m_ok = false;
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

// The line-end check from the result of CrLfGame.
Check LineEnds(const Result<std::string>& crlf) {
    if (crlf) {
        return {kProtocol, "line ends", Verdict::Pass,
                "takes commands ending in CR LF as well as in LF: with CR LF, " + *crlf};
    }
    return {kProtocol, "line ends", Verdict::Warn,
            "takes commands ending in LF only: with CR LF, " + crlf.Message() +
                "; Quintor ends its commands with LF alone, but other managers send CR LF: "
                "read a CR before the LF as part of the line end"};
}

}  // namespace

namespace ProtocolChecks {

Result<std::string> CrLfGame(const EngineProbe& probe, int startWaitMs) {
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(probe.ExchangeParent());
    if (!made) {
        return Fail("no private directory could be made");
    }
    Result<std::string> played = Fail("");
    {
        engine::LineEngine engine(probe.EnginePath(), nullptr);
        const int limitMs = probe.Timing().waitMs;
        const engine::LineEngine::AckReply started =
            engine.Start(*made, startWaitMs, probe.Rules().size, "\r\n");
        if (started.ack != engine::LineEngine::Ack::Ok) {
            played = Fail(started.reason);
        } else {
            engine.Send(CrLf(engine::LineEnginePlayer::GameInfo({limitMs, 0}, probe.Rules().rule)));
            const engine::EngineAnswer answer =
                engine
                    .Ask(CrLf(engine::LineProtocol::Command(engine::LineProtocol::kBegin)), limitMs,
                         engine::kDefaultLineMarginMs + engine::kFirstMoveExtraMs)
                    .answer;
            const std::string cell = Evidence::Cell(answer.x, answer.y);
            if (answer.outcome != engine::TurnOutcome::Answered) {
                played = Fail("to BEGIN: " + answer.reason);
            } else if (!game::Board().Inside(answer.x, answer.y)) {
                played = Fail("BEGIN was answered " + cell + ", off the board");
            } else {
                played = engine::LineProtocol::StartGame(probe.Rules().size) +
                         " got OK and BEGIN " + cell;
            }
            engine.End(engine::kLineEndGraceMs);
        }
    }
    platform::FileSystem::RemoveDir(*made);
    return played;
}

std::vector<Check> Examine(const EngineProbe& probe) {
    const Result<std::string> made = engine::ExchangeDir::MakeGameDir(probe.ExchangeParent());
    if (!made) {
        return {{kProtocol, "turn", Verdict::Fail, "no private directory could be made"}};
    }
    const std::string& dir = *made;
    std::vector<Check> checks;
    {
        Session session(probe, dir);
        session.Turns();
        session.Restart();
        session.BoardRequest();
        session.About();
        session.End();
        session.Messages();
        session.Info();
        checks = std::move(session).Checks();
    }
    checks.push_back(LineEnds(CrLfGame(probe, probe.StartWaitMs())));
    platform::FileSystem::RemoveDir(dir);
    return checks;
}

}  // namespace ProtocolChecks

}  // namespace quintor::doctor
