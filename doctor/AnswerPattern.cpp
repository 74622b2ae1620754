/*
 * Looks for one coordinate mistake that explains most of the tactics an engine got wrong. The runs
 * are first reduced to misses, each pairing a position with the cell answered. Each candidate
 * mistake is then applied to the wanted cells and the results are compared with the answers. The
 * first mistake that explains enough misses becomes a warning with an example, and otherwise
 * nothing is returned.
 */
#include "doctor/AnswerPattern.h"

#include <algorithm>
#include <functional>
#include <string>

#include "doctor/Evidence.h"

namespace quintor::doctor {

namespace {

// A mistake: how it turns the move wanted into the answer given, and what to do about it.
struct Mistake {
    std::string what;
    std::function<game::CellPos(game::CellPos)> apply;
    std::string advice;
};

std::string Signed(int d) {
    // std::to_string already writes the minus sign, so just the plus is added.
    return (d > 0 ? "+" : "") + std::to_string(d);
}

std::vector<Mistake> Mistakes() {
    // The order decides which mistake is reported when several qualify: the swap is tried first. A
    // wanted 10,4 answered as 4,10 fits it.
    std::vector<Mistake> mistakes = {{"x and y swapped",
                                      [](game::CellPos c) {
                                          return game::CellPos{c.y, c.x};
                                      },
                                      "\"x,y\" is the column, then the row"}};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            // dx = 1 with dy = -1 gives "+1 in x and -1 in y"; a zero part is left out together
            // with the "and".
            std::string shift = (dx != 0 ? Signed(dx) + " in x" : "") +
                                (dx != 0 && dy != 0 ? " and " : "") +
                                (dy != 0 ? Signed(dy) + " in y" : "");
            mistakes.push_back({"the cell off by " + shift,
                                [dx, dy](game::CellPos c) {
                                    return game::CellPos{c.x + dx, c.y + dy};
                                },
                                "off by one: coordinates count from 0, the top left cell is 0,0"});
        }
    }
    return mistakes;
}

// A tactic the engine missed, with the cell it answered.
struct Miss {
    // Points into the caller's positions, which must stay in place while the misses are used.
    const Position* position;
    game::CellPos answer;
};

std::vector<Miss> Misses(const std::vector<Position>& positions,
                         const std::vector<RunRecord>& runs) {
    std::vector<Miss> misses;
    for (const Position& p : positions) {
        // Without goals there is no wanted cell to compare an answer with.
        if (p.group != "tactics" || p.goals.empty()) {
            continue;
        }
        for (const RunRecord& r : runs) {
            const engine::EngineAnswer& a = r.run.answer;
            const game::CellPos answer{a.x, a.y};
            // Illegal moves count as well, since a wrongly converted coordinate can land on a cell
            // that can't be played.
            const bool parsed = a.outcome == engine::TurnOutcome::Answered ||
                                a.outcome == engine::TurnOutcome::IllegalMove;
            // Runs are tied to positions by name, and a position with several runs can yield
            // several misses.
            if (r.position == p.name && parsed &&
                std::find(p.goals.begin(), p.goals.end(), answer) == p.goals.end()) {
                misses.push_back({&p, answer});
            }
        }
    }
    return misses;
}

}  // namespace

namespace AnswerPattern {

std::optional<Check> Find(const std::vector<Position>& positions,
                          const std::vector<RunRecord>& runs) {
    const std::vector<Miss> misses = Misses(positions, runs);
    for (const Mistake& mistake : Mistakes()) {
        int fits = 0;
        const Miss* example = nullptr;
        game::CellPos wanted{};
        for (const Miss& miss : misses) {
            for (const game::CellPos& goal : miss.position->goals) {
                if (mistake.apply(goal) == miss.answer) {
                    // The first fitting miss stays the example, and `wanted` changes only along
                    // with it, so the two cells in the message belong together.
                    example = example != nullptr ? example : &miss;
                    wanted = example == &miss ? goal : wanted;
                    ++fits;
                    // A miss counts once per mistake, even when more than one of its goals would
                    // fit.
                    break;
                }
            }
        }
        // With 5 misses, 3 fits pass (6 > 5) and 2 do not (4 < 5); exactly half is not enough. At
        // least two fits also means `example` is set.
        if (fits >= 2 && fits * 2 > static_cast<int>(misses.size())) {
            return Check{"tactics", "coordinates", Verdict::Warn,
                         std::to_string(fits) + " of the " + std::to_string(misses.size()) +
                             " tactics it missed it answered with " + mistake.what + " (e.g. " +
                             Evidence::Cell(example->answer.x, example->answer.y) + " where " +
                             Evidence::Cell(wanted.x, wanted.y) + " " +
                             example->position->goalText + "): " + mistake.advice};
        }
    }
    return std::nullopt;
}

}  // namespace AnswerPattern

}  // namespace quintor::doctor
