/*
 * Turns the runs an engine made on one position into a verdict with its evidence. Judge has
 * JudgeRuns decide and WithBoard add the picture. JudgeRuns first puts every run through
 * PlayableMove, since the later steps take the answer's cell for a legal move; then it either
 * compares repeated answers or holds a single one against the traps and after them the goals. The
 * list of runs must not be empty, because its first element is read unconditionally.
 */
#include "doctor/PositionCheck.h"

#include <algorithm>
#include <optional>

#include "base/Result.h"
#include "doctor/Evidence.h"
#include "engine/ExchangeFormat.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

// The flag is separate from the TimedOut outcome: an engine can have left a move and still be
// running at the limit. The note therefore also goes onto evidence that passes.
std::string TimedOutNote(const ProbeRun& run) {
    return run.answer.timedOut ? "; the engine was still running at the time limit and was killed"
                               : "";
}

// A hint for an answer written behind the mark instead of in its place ("x7,12"): the engine
// opened the move file without emptying it.
std::string MarkInFront(const ProbeRun& run) {
    int x = 0, y = 0;
    const std::string& bytes = run.moveBytes;
    // Needs the mark and at least one byte behind it, so a file with the mark alone gets no hint.
    // The parsed x and y are dropped; only whether the rest reads as an answer matters.
    if (bytes.size() < 2 || (bytes[0] != 'x' && bytes[0] != 'o') ||
        engine::ParseAnswer(std::string_view(bytes).substr(1), x, y) !=
            engine::AnswerResult::Read) {
        return {};
    }
    return " (the mark is still in front of the answer: open \"tah.dat\" so that it is emptied "
           "first)";
}

// Whether a run gave a move the window would play; fails with why it did not.
Result<void> PlayableMove(const ProbeRun& run, const game::Board& board) {
    const engine::EngineAnswer& a = run.answer;
    // Tested ahead of the outcome, so that a missing directory is reported as such and not as
    // something the engine did.
    if (!run.setUp) {
        return Fail("no private exchange directory could be made for the run");
    }
    switch (a.outcome) {
        case engine::TurnOutcome::LaunchFailed:
            return Fail("could not be started: " +
                        (run.startFailure.empty() ? a.reason : run.startFailure) + "; " +
                        Evidence::WindowMessage(a.outcome));
        case engine::TurnOutcome::ExchangeFailed:
            return Fail("the move file could not be read afterwards: it is no longer a plain file" +
                        TimedOutNote(run) + "; " + Evidence::WindowMessage(a.outcome));
        case engine::TurnOutcome::BadAnswer:
            // A size of 1 is taken as the untouched mark, so the text says there was no answer.
            // For "x7,12" it says instead that the engine answered those bytes, that they are not
            // "x,y", and adds the hint about the mark.
            return Fail((run.moveSize == 1 ? "no answer: the move file still holds only the mark "
                                           : "answered ") +
                        Evidence::Bytes(run.moveBytes, run.moveSize) +
                        (run.moveSize == 1 ? "" : ", which is not \"x,y\"") + MarkInFront(run) +
                        TimedOutNote(run) + "; " + Evidence::WindowMessage(a.outcome));
        case engine::TurnOutcome::Crashed:
            return Fail("ended while its move was awaited" +
                        (Evidence::Exit(a.exit).empty() ? "" : ": " + Evidence::Exit(a.exit)) +
                        "; the match runner scores it as crashed");
        case engine::TurnOutcome::TimedOut:
            return Fail(
                "gave no move within the limit and its tolerance and was killed; the match "
                "runner scores it as timeout");
        case engine::TurnOutcome::OverMemory:
            return Fail(a.reason + "; the match runner scores it as memory");
        // Both outcomes carry a cell, and run.legal below decides between them.
        case engine::TurnOutcome::Answered:
        case engine::TurnOutcome::IllegalMove:
            break;
    }
    if (run.legal) {
        return Success();
    }
    // The cell is already known to be refused, so being inside the board leaves a taken cell as
    // the reason given.
    const char* why = board.Inside(a.x, a.y) ? ", a cell already taken" : ", off the board";
    return Fail(PositionCheck::Answered(run) + why + TimedOutNote(run) + "; " +
                Evidence::WindowMessage(engine::TurnOutcome::IllegalMove));
}

// Two goals read as "9,9 or 10,9"; the separator goes before each cell but the first.
std::string Goals(const Position& position) {
    std::string out;
    for (const game::CellPos& goal : position.goals) {
        out += (out.empty() ? "" : " or ") + Evidence::Cell(goal.x, goal.y);
    }
    return out;
}

bool MeetsGoal(const Position& position, const ProbeRun& run) {
    return position.goals.empty() ||
           std::find(position.goals.begin(), position.goals.end(),
                     game::CellPos{run.answer.x, run.answer.y}) != position.goals.end();
}

// Leaves the verdict as it came, since differing answers are allowed. JudgeRuns returns this
// result directly, so goals and traps have no effect on a position with several runs.
Check Repeated(Check check, const std::vector<const ProbeRun*>& runs) {
    const ProbeRun& first = *runs.front();
    const bool same = std::all_of(runs.begin(), runs.end(), [&](const ProbeRun* r) {
        return r->answer.x == first.answer.x && r->answer.y == first.answer.y;
    });
    std::string moves;
    for (const ProbeRun* r : runs) {
        moves += (moves.empty() ? "" : ", then ") + Evidence::Cell(r->answer.x, r->answer.y);
    }
    check.evidence = "legal answers " + moves +
                     (same ? " (the same each time: deterministic)"
                           : " (different answers: not deterministic, which is allowed)");
    return check;
}

// The answer's cell, when the run gave one.
std::optional<game::CellPos> AnswerCell(const ProbeRun& run) {
    // Other outcomes have no cell to show, and the empty result keeps x and y from being drawn as
    // if the engine had chosen them.
    const engine::TurnOutcome outcome = run.answer.outcome;
    if (outcome != engine::TurnOutcome::Answered && outcome != engine::TurnOutcome::IllegalMove) {
        return std::nullopt;
    }
    return game::CellPos{run.answer.x, run.answer.y};
}

// A tactic that did not pass shows its position.
Check WithBoard(Check check, const Position& position, const ProbeRun& run) {
    // The group is compared as text, so tactics positions must carry exactly this name to get a
    // board. A warning gets one too, not just a failure.
    if (position.group != "tactics" || check.verdict == Verdict::Pass) {
        return check;
    }
    check.board = Evidence::BoardRows(position.board, position.goals, AnswerCell(run));
    check.boardNote =
        std::string(1, game::SYMBOLS[position.stone]) + " to move; * the move here, ? its answer";
    return check;
}

}  // namespace

namespace PositionCheck {

std::string Answered(const ProbeRun& run) {
    return "answered " + Evidence::Bytes(run.moveBytes, run.moveSize) + " -> " +
           Evidence::Cell(run.answer.x, run.answer.y);
}

// The verdict and its evidence, without the board.
Check JudgeRuns(const Position& position, const std::vector<const ProbeRun*>& runs) {
    Check check{position.group, position.name, Verdict::Pass, {}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The first run without a playable move settles the check, and later runs are not looked
        // at. If the second of three crashed, the evidence starts with "run 2: "; a single run
        // gets no number.
        if (const Result<void> played = PlayableMove(*runs[i], position.board); !played) {
            check.verdict = Verdict::Fail;
            check.evidence =
                (runs.size() > 1 ? "run " + std::to_string(i + 1) + ": " : "") + played.Message();
            return check;
        }
    }
    if (runs.size() > 1) {
        return Repeated(check, runs);
    }
    const ProbeRun& run = *runs.front();
    check.evidence = Answered(run) + TimedOutNote(run);
    // Traps are tried before goals, so a cell listed in both fails. These answers have passed
    // PlayableMove: they lose by the rules, not by being unplayable.
    for (const auto& [cell, why] : position.traps) {
        if (cell == game::CellPos{run.answer.x, run.answer.y}) {
            check.verdict = Verdict::Fail;
            check.evidence += ", " + why + "; the match runner scores it as a loss (forbidden)";
            return check;
        }
    }
    // Without goals the Pass from above stands. With the goal 9,9 and the answer 3,3, the verdict
    // becomes onMiss and the evidence goes on with "; the move here is 9,9, which " and the goal
    // text.
    if (!position.goals.empty()) {
        const bool met = MeetsGoal(position, run);
        check.verdict = met ? Verdict::Pass : position.onMiss;
        check.evidence +=
            (met ? ", which " : "; the move here is " + Goals(position) + ", which ") +
            position.goalText;
    }
    return check;
}

Check Judge(const Position& position, const std::vector<const ProbeRun*>& runs) {
    return WithBoard(JudgeRuns(position, runs), position, *runs.front());
}

}  // namespace PositionCheck

}  // namespace quintor::doctor
