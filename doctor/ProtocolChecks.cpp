#include "doctor/ProtocolChecks.h"

#include "base/Result.h"
#include "doctor/Evidence.h"
#include "engine/ExchangeDir.h"
#include "engine/LineEngine.h"
#include "engine/LineEnginePlayer.h"
#include "platform/FileSystem.h"

namespace quintor::doctor {

namespace {

constexpr const char* kProtocol = "protocol";

// One session, step by step; every step records its check.
class Session {
  public:
    Session(const EngineProbe& probe, const std::string& dir)
        : m_engine(probe.EnginePath(), nullptr),
          m_dir(dir),
          m_rules(probe.Rules()),
          m_limitMs(probe.Timing().waitMs),
          m_waitMs(m_limitMs + engine::LineToleranceMs(m_limitMs)) {}

    // BEGIN then TURN on the empty board.
    void Turns() {
        game::Board board(m_rules.size);
        std::string evidence;
        for (const bool begin : {true, false}) {
            const std::string request =
                begin ? engine::LineProtocol::Command(engine::LineProtocol::kBegin)
                      : engine::LineProtocol::Turn(Opponent(board));
            if (!Move(
                    request, board,
                    std::string(begin ? engine::LineProtocol::kBegin : engine::LineProtocol::kTurn),
                    evidence)) {
                return;
            }
        }
        Add("turn", Verdict::Pass, evidence);
    }

    void Restart() {
        if (!Ready()) {
            return;
        }
        switch (m_engine.Restart(m_waitMs)) {
            case engine::LineEngine::Ack::Ok:
                Add("restart", Verdict::Pass, "OK to RESTART: a new game in the same process");
                return;
            case engine::LineEngine::Ack::Refused:
                Add("restart", Verdict::Warn,
                    "RESTART refused (\"" + m_engine.Refusal() +
                        "\"): the match runner ends the process and starts a new one for every "
                        "game");
                // As the runner does: the rest of the session runs in a new process.
                m_engine.End(engine::kLineEndGraceMs);
                m_ok = false;
                return;
            case engine::LineEngine::Ack::Failed:
                Add("restart", Verdict::Fail,
                    "no OK, UNKNOWN or ERROR to RESTART" + LastLineNote());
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
        if (Move(engine::LineProtocol::Position(board, game::CELL_X), board,
                 std::string(engine::LineProtocol::kBoard), evidence)) {
            Add("board", Verdict::Pass, evidence);
        }
    }

    void About() {
        if (!Ready()) {
            return;
        }
        const Result<std::string> about = m_engine.About(m_waitMs);
        if (!about) {
            Add("about", Verdict::Warn,
                "no key=\"value\" line to ABOUT" + LastLineNote() +
                    "; the engine was killed, and the session goes on in a new process");
            m_ok = m_engine.Start(m_dir, m_waitMs, m_rules.size) == engine::LineEngine::Ack::Ok;
            return;
        }
        const auto pairs = engine::LineProtocol::ParseAbout(*about);
        const auto name = pairs->find("name");
        Add("about", Verdict::Pass,
            Evidence::Bytes(*about, static_cast<long long>(about->size())) +
                (name == pairs->end() ? ", without a name" : ""));
    }

    void End() {
        if (!Ready()) {
            return;
        }
        if (!m_engine.End(engine::kLineEndGraceMs)) {
            Add("end", Verdict::Fail,
                "still running " + std::to_string(engine::kLineEndGraceMs) +
                    " ms after END; its process group was killed");
            return;
        }
        const std::string exit = Evidence::Exit(m_engine.Exit());
        Add("end", m_engine.Leftovers() > 0 ? Verdict::Fail : Verdict::Pass,
            exit + " after END" +
                (m_engine.Leftovers() > 0
                     ? ", leaving " + std::to_string(m_engine.Leftovers()) + " processes running"
                     : ""));
    }

    void Messages() {
        Add("messages", Verdict::Pass,
            std::to_string(m_messages) +
                " MESSAGE or DEBUG lines, none taken for a move (the runner keeps them in the "
                "engine log)");
    }

    std::vector<Check> Checks() && { return std::move(m_checks); }

  private:
    // True when a process is there that took START 20 and the limits; after a failed step the
    // engine was killed, and the next step gets a new process, so every step is judged.
    bool Ready() {
        if (!m_ok) {
            m_ok = m_engine.Start(m_dir, m_waitMs, m_rules.size) == engine::LineEngine::Ack::Ok &&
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

    // Sends `request` and judges the answer on `board`; true when it was a legal move (placed
    // as X's).
    bool Move(const std::string& request, game::Board& board, const std::string& command,
              std::string& evidence) {
        const std::string check = command == engine::LineProtocol::kBoard ? "board" : "turn";
        if (!Ready()) {
            Add(check, Verdict::Fail,
                "it did not take " + engine::LineProtocol::StartGame(m_rules.size) +
                    " and the limits");
            return false;
        }
        const engine::EngineAnswer answer = m_engine.Ask(request, m_waitMs);
        m_messages += m_engine.LoggedLines();
        if (answer.outcome != engine::TurnOutcome::Answered) {
            m_ok = false;
            Add(check, Verdict::Fail, "to " + command + ": " + Why(answer));
            return false;
        }
        if (!board.Inside(answer.x, answer.y) ||
            board.Cell(answer.x, answer.y) != game::CELL_EMPTY) {
            m_ok = false;
            Add(check, Verdict::Fail,
                "to " + command + ": " + Evidence::Cell(answer.x, answer.y) +
                    (board.Inside(answer.x, answer.y) ? ", a cell already taken"
                                                      : ", off the board"));
            return false;
        }
        board.SetCell(answer.x, answer.y, game::CELL_X);
        evidence += (evidence.empty() ? "" : ", ") + command + " answered " +
                    Evidence::Cell(answer.x, answer.y) + " in " + std::to_string(answer.runMs) +
                    " ms";
        return true;
    }

    std::string Why(const engine::EngineAnswer& answer) const {
        switch (answer.outcome) {
            case engine::TurnOutcome::TimedOut:
                return "no answer within " + std::to_string(m_waitMs) + " ms";
            case engine::TurnOutcome::Crashed:
                return "it ended" + (Evidence::Exit(answer.exit).empty()
                                         ? std::string()
                                         : ": " + Evidence::Exit(answer.exit));
            default:
                return "answered " + LastLineText() + ", which is not \"x,y\"";
        }
    }

    std::string LastLineText() const {
        const std::string& line = m_engine.LastLine();
        return Evidence::Bytes(line, static_cast<long long>(line.size()));
    }
    std::string LastLineNote() const {
        return m_engine.LastLine().empty() ? "" : " (it sent " + LastLineText() + ")";
    }

    void Add(const std::string& name, Verdict verdict, const std::string& evidence) {
        m_checks.push_back({kProtocol, name, verdict, evidence});
    }

    engine::LineEngine m_engine;
    std::string m_dir;
    game::Rules m_rules;
    int m_limitMs;
    int m_waitMs;
    bool m_ok = false;
    int m_messages = 0;
    std::vector<Check> m_checks;
};

}  // namespace

namespace ProtocolChecks {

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
        checks = std::move(session).Checks();
    }
    platform::FileSystem::RemoveDir(dir);
    return checks;
}

}  // namespace ProtocolChecks

}  // namespace quintor::doctor
