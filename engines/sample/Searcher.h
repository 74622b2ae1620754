#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engines/sample/Position.h"
#include "engines/sample/ThreatSearch.h"
#include "engines/sample/TranspositionTable.h"

namespace sample {

// Scores: a win in n plies is kWin - n, a loss the negative; everything else stays far below.
constexpr int kWin = 1'000'000;
constexpr int kWinBound = kWin - 1000;

struct SearchResult {
    int move = -1;
    int score = 0;
    int depth = 0;               // the deepest iteration completed
    long long nodes = 0;         // alpha-beta and threat search nodes together
    bool winByFours = false;     // the move starts a win by continuous fours
    bool opponentFours = false;  // the opponent had a win by continuous fours to stop
};

// The move choice for the side to move: a win by continuous fours if there is one; otherwise
// moves that leave the opponent no such win, searched by principal-variation alpha-beta with
// iterative deepening until the node budget is spent. Nodes, not time, bound the work, so a
// position always gets the same move.
class Searcher {
  public:
    Searcher(Position& position, long long nodeBudget);

    // @pre the board has an empty cell and the side to move has no five yet.
    SearchResult Run();

    // Limits the move played to the cells `allowed` accepts (a smaller board, renju's forbidden
    // moves); by default every empty cell may be played.
    void SetAllowed(std::function<bool(int cell)> allowed) { m_allowed = std::move(allowed); }

  private:
    static constexpr int kMaxPly = 64;

    struct ScoredMove {
        int cell;
        int order;
    };

    SearchResult Search();
    bool Allowed(int cell) const { return !m_allowed || m_allowed(cell); }
    // Any allowed empty cell, the nearest to the last move first; -1 when none.
    int AnyAllowed() const;
    bool ImmediateMove(SearchResult& result);
    std::vector<int> SafeRootMoves(const std::vector<int>& moves, SearchResult& result);
    int SearchRoot(std::vector<int>& moves, int depth, int& bestMove);
    int Pvs(int depth, int alpha, int beta, int ply);
    int Evaluate() const;
    int Terminal(int ply, int& forced) const;
    void Generate(int ply, int ttMove, std::vector<ScoredMove>& moves) const;
    int Order(int cell) const;
    void RewardCutoff(int cell, int depth, int ply);
    bool OutOfNodes();

    Position& m_position;
    std::function<bool(int cell)> m_allowed;
    ThreatSearch m_threats;
    TranspositionTable m_table;
    long long m_budget;
    long long m_nodes = 0;
    bool m_mayStop = false;
    bool m_stopped = false;
    std::array<std::array<int, 2>, kMaxPly + 1> m_killers{};
    std::array<std::array<int, kCells>, 2> m_history{};
};

}  // namespace sample
