#include "engines/sample/Searcher.h"

#include <algorithm>
#include <cstdlib>

namespace sample {

namespace {

constexpr int kNoScore = -2 * kWin;
constexpr int kTableBits = 18;
constexpr int kMaxDepth = 40;
constexpr int kRootVcfFours = 20;      // own fours a win by fours at the root may take
constexpr int kOpponentVcfFours = 14;  // the same for the opponent's threats
constexpr int kLeafVcfFours = 4;       // at the leaves of the alpha-beta search
constexpr int kLeafVcfNodes = 200;
constexpr int kSafetyCandidates = 24;  // root moves tried against the opponent's fours
constexpr int kWidth = 14;             // moves searched at a node without a threat to answer

// Move-ordering weights by the threat a stone makes for the mover and for the opponent.
constexpr std::array<int, kThreatCount> kAttack = {0, 500, 4000, 700, 30000, 100000, 1000000};
constexpr std::array<int, kThreatCount> kDefend = {0, 400, 2500, 600, 12000, 50000, 500000};
constexpr std::array<int, kShapeCount> kShapeOrder = {0, 1, 3, 6, 20, 24, 80, 90, 300, 300};

// Adjusts win and loss scores between "from here" and "from the root".
int ToTable(int score, int ply) {
    return score > kWinBound ? score + ply : score < -kWinBound ? score - ply : score;
}
int FromTable(int score, int ply) {
    return score > kWinBound ? score - ply : score < -kWinBound ? score + ply : score;
}

}  // namespace

Searcher::Searcher(Position& position, long long nodeBudget)
    : m_position(position),
      m_threats(position),
      m_table(kTableBits),
      m_budget(nodeBudget > 0 ? nodeBudget : 1) {}

SearchResult Searcher::Run() {
    SearchResult result = Search();
    if (result.move < 0 || !Allowed(result.move)) {
        result.move = AnyAllowed();
    }
    return result;
}

int Searcher::AnyAllowed() const {
    const int last = m_position.LastMove();
    int best = -1;
    int bestDistance = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        if (m_position.At(cell) != kEmpty || !Allowed(cell)) {
            continue;
        }
        const int distance = last < 0 ? 0
                                      : std::max(std::abs(CellX(cell) - CellX(last)),
                                                 std::abs(CellY(cell) - CellY(last)));
        if (best < 0 || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

SearchResult Searcher::Search() {
    SearchResult result;
    if (ImmediateMove(result) && (result.move < 0 || Allowed(result.move))) {
        return result;
    }
    result = {};
    if (m_threats.FindWin(kRootVcfFours, m_budget / 4) && Allowed(m_threats.FirstMove())) {
        m_nodes += m_threats.Nodes();
        result.move = m_threats.FirstMove();
        result.score = kWin - 2 * static_cast<int>(m_threats.Line().size());
        result.winByFours = true;
        result.nodes = m_nodes;
        return result;
    }
    m_nodes += m_threats.Nodes();

    std::vector<ScoredMove> scored;
    Generate(0, -1, scored);
    std::vector<int> moves;
    for (const ScoredMove& m : scored) {
        if (Allowed(m.cell)) {
            moves.push_back(m.cell);
        }
    }
    if (moves.empty()) {
        result.move = AnyAllowed();
        result.nodes = m_nodes;
        return result;
    }
    moves = SafeRootMoves(moves, result);
    result.move = moves.front();
    for (int depth = 1; depth <= kMaxDepth; ++depth) {
        int best = moves.front();
        const int score = SearchRoot(moves, depth, best);
        if (m_stopped) {
            break;
        }
        result.move = best;
        result.score = score;
        result.depth = depth;
        m_mayStop = true;
        if (score > kWinBound || score < -kWinBound || moves.size() == 1) {
            break;
        }
    }
    result.nodes = m_nodes;
    return result;
}

// Moves that need no search: the only stone on an empty board, a five, blocking a five.
bool Searcher::ImmediateMove(SearchResult& result) {
    Position& p = m_position;
    const int side = p.ToMove();
    if (p.Stones() == 0) {
        result.move = CellIndex(kSize / 2, kSize / 2);
        return true;
    }
    if (const int five = p.FivePoint(side, -1); five >= 0) {
        result.move = five;
        result.score = kWin;
        return true;
    }
    if (const int block = p.FivePoint(3 - side, -1); block >= 0) {
        result.move = block;
        result.score = p.CountAtLeast(3 - side, kFive) >= 2 ? -kWin : 0;
        return true;
    }
    for (int cell = 0; cell < kCells; ++cell) {
        if (p.IsCandidate(cell)) {
            return false;
        }
    }
    // No empty cell near a stone: any empty cell, or none on a full board.
    result.move = -1;
    for (int cell = 0; cell < kCells && result.move < 0; ++cell) {
        result.move = p.At(cell) == kEmpty ? cell : -1;
    }
    return true;
}

// When the opponent, moving now, would win by continuous fours, keeps the moves after which it
// no longer can (all of them when none does: the search then picks the longest defence).
std::vector<int> Searcher::SafeRootMoves(const std::vector<int>& moves, SearchResult& result) {
    Position& p = m_position;
    const long long share = m_budget / 4;
    p.Pass();
    const bool threatened = m_threats.FindWin(kOpponentVcfFours, share / 4);
    m_nodes += m_threats.Nodes();
    p.Pass();
    if (!threatened) {
        return moves;
    }
    result.opponentFours = true;
    std::vector<int> safe;
    const int tried = std::min<int>(static_cast<int>(moves.size()), kSafetyCandidates);
    for (int i = 0; i < tried; ++i) {
        p.Play(moves[i]);
        const bool stillWins = m_threats.FindWin(kOpponentVcfFours, share / kSafetyCandidates);
        m_nodes += m_threats.Nodes();
        p.Undo();
        if (!stillWins) {
            safe.push_back(moves[i]);
        }
    }
    return safe.empty() ? moves : safe;
}

int Searcher::SearchRoot(std::vector<int>& moves, int depth, int& bestMove) {
    Position& p = m_position;
    int alpha = -kWin - 1;
    const int beta = kWin + 1;
    int bestIndex = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        p.Play(moves[i]);
        int score;
        if (i == 0) {
            score = -Pvs(depth - 1, -beta, -alpha, 1);
        } else {
            score = -Pvs(depth - 1, -alpha - 1, -alpha, 1);
            if (score > alpha && !m_stopped) {
                score = -Pvs(depth - 1, -beta, -alpha, 1);
            }
        }
        p.Undo();
        if (m_stopped) {
            break;
        }
        if (score > alpha) {
            alpha = score;
            bestIndex = static_cast<int>(i);
        }
    }
    if (!m_stopped) {
        // The best move leads the next iteration; the others keep their order.
        std::rotate(moves.begin(), moves.begin() + bestIndex, moves.begin() + bestIndex + 1);
        bestMove = moves.front();
    }
    return alpha;
}

bool Searcher::OutOfNodes() {
    if (m_mayStop && m_nodes >= m_budget) {
        m_stopped = true;
    }
    return m_stopped;
}

// The score of a position decided by fives and open fours, or kNoScore. `forced` is set to the
// cell the side to move must take to stop the opponent's five, else -1.
int Searcher::Terminal(int ply, int& forced) const {
    const Position& p = m_position;
    const int side = p.ToMove(), other = 3 - side;
    forced = -1;
    if (p.CountAtLeast(side, kFive) > 0) {
        return kWin - ply - 1;
    }
    if (p.CountAtLeast(other, kFive) > 0) {
        if (p.CountAtLeast(other, kFive) >= 2) {
            return -(kWin - ply - 2);
        }
        forced = p.FivePoint(other, p.LastMove());
        return kNoScore;
    }
    if (p.CountAtLeast(side, kFlexFour) > 0) {
        return kWin - ply - 3;
    }
    // A four and an open three at once win when the opponent has no four to answer with: the
    // block of the four cannot touch the three's line.
    if (p.CountAtLeast(side, kFourThree) > 0 && p.CountAtLeast(other, kFour) == 0) {
        return kWin - ply - 5;
    }
    return kNoScore;
}

int Searcher::Pvs(int depth, int alpha, int beta, int ply) {
    ++m_nodes;
    if (OutOfNodes()) {
        return 0;
    }
    Position& p = m_position;
    int forced;
    if (const int decided = Terminal(ply, forced); decided != kNoScore) {
        return decided;
    }
    if (ply >= kMaxPly) {
        return Evaluate();
    }
    if (forced >= 0) {
        // Blocking a five is the only move: it costs no depth.
        p.Play(forced);
        const int score = -Pvs(depth, -beta, -alpha, ply + 1);
        p.Undo();
        return score;
    }
    const int side = p.ToMove();
    if (depth <= 0) {
        if (p.CountAtLeast(side, kFour) > 0) {
            const bool win = m_threats.FindWin(kLeafVcfFours, kLeafVcfNodes);
            m_nodes += m_threats.Nodes();
            if (win) {
                return kWin - ply - 2 * static_cast<int>(m_threats.Line().size());
            }
        }
        return Evaluate();
    }

    const std::uint64_t key = p.Hash();
    int ttMove = -1;
    if (const TranspositionTable::Entry* e = m_table.Find(key)) {
        ttMove = e->move;
        const int score = FromTable(e->score, ply);
        if (e->depth >= depth) {
            if (e->bound == TranspositionTable::kExact ||
                (e->bound == TranspositionTable::kLower && score >= beta) ||
                (e->bound == TranspositionTable::kUpper && score <= alpha)) {
                return score;
            }
        }
    }

    std::vector<ScoredMove> moves;
    Generate(ply, ttMove, moves);
    if (moves.empty()) {
        return -(kWin - ply - 4);  // only reached when the opponent's threat cannot be met
    }
    const int alphaIn = alpha;
    int best = kNoScore, bestMove = moves.front().cell;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int cell = moves[i].cell;
        p.Play(cell);
        int score;
        if (i == 0) {
            score = -Pvs(depth - 1, -beta, -alpha, ply + 1);
        } else {
            score = -Pvs(depth - 1, -alpha - 1, -alpha, ply + 1);
            if (score > alpha && score < beta && !m_stopped) {
                score = -Pvs(depth - 1, -beta, -alpha, ply + 1);
            }
        }
        p.Undo();
        if (m_stopped) {
            return 0;
        }
        if (score > best) {
            best = score;
            bestMove = cell;
        }
        if (score > alpha) {
            alpha = score;
        }
        if (alpha >= beta) {
            RewardCutoff(cell, depth, ply);
            break;
        }
    }
    const TranspositionTable::Bound bound = best >= beta     ? TranspositionTable::kLower
                                            : best > alphaIn ? TranspositionTable::kExact
                                                             : TranspositionTable::kUpper;
    m_table.Store(key, depth, ToTable(best, ply), bound, bestMove);
    return best;
}

// The window score for the side to move, with what the threats on the board are worth when it
// is this side's turn: its own double three is close to a win when the opponent has no four to
// answer with, while the opponent's open three and combinations must be answered now.
int Searcher::Evaluate() const {
    const Position& p = m_position;
    const int side = p.ToMove(), other = 3 - side;
    int score = p.WindowScore(side) + 30;
    score += 150 * std::min(p.CountAtLeast(side, kThree), 4);
    score -= 60 * std::min(p.CountAtLeast(other, kThree), 4);
    if (p.CountAtLeast(side, kDoubleThree) > p.CountAtLeast(side, kFour) &&
        p.CountAtLeast(other, kFour) == 0) {
        score += 2500;
    }
    if (p.CountAtLeast(other, kFlexFour) > 0) {
        score -= 400;
    }
    if (p.CountAtLeast(other, kDoubleThree) > 0) {
        score -= 600;
    }
    return std::clamp(score, -kWinBound + 1, kWinBound - 1);
}

// The moves worth searching, best first. When the opponent threatens an open four (or two
// fours) the side to move must make a four of its own or take a cell of the threatening line;
// otherwise the best kWidth candidates by the ordering score.
void Searcher::Generate(int ply, int ttMove, std::vector<ScoredMove>& moves) const {
    const Position& p = m_position;
    const int side = p.ToMove(), other = 3 - side;
    const bool mustDefend = p.CountAtLeast(other, kFlexFour) > 0;
    for (int y = std::max(0, p.MinY() - 2); y <= std::min(kSize - 1, p.MaxY() + 2); ++y) {
        for (int x = std::max(0, p.MinX() - 2); x <= std::min(kSize - 1, p.MaxX() + 2); ++x) {
            const int cell = CellIndex(x, y);
            if (!p.IsCandidate(cell)) {
                continue;
            }
            if (mustDefend && p.ThreatOf(side, cell) < kFour) {
                bool blocks = false;
                for (int line = 0; line < 4 && !blocks; ++line) {
                    blocks = p.ShapeOf(other, cell, line) >= kB4;
                }
                if (!blocks) {
                    continue;
                }
            }
            int order = Order(cell);
            if (cell == ttMove) {
                order = 1 << 30;
            } else if (ply <= kMaxPly && (cell == m_killers[ply][0] || cell == m_killers[ply][1])) {
                order += 2000;
            }
            moves.push_back({cell, order});
        }
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const ScoredMove& a, const ScoredMove& b) { return a.order > b.order; });
    if (!mustDefend && ply > 0 && moves.size() > static_cast<std::size_t>(kWidth)) {
        moves.resize(kWidth);
    }
}

int Searcher::Order(int cell) const {
    const Position& p = m_position;
    const int side = p.ToMove(), other = 3 - side;
    int order = kAttack[p.ThreatOf(side, cell)] + kDefend[p.ThreatOf(other, cell)];
    for (int line = 0; line < 4; ++line) {
        order += kShapeOrder[p.ShapeOf(side, cell, line)] * 5 / 4;
        order += kShapeOrder[p.ShapeOf(other, cell, line)];
    }
    return order + std::min(m_history[side - 1][cell], 1000);
}

void Searcher::RewardCutoff(int cell, int depth, int ply) {
    const int side = m_position.ToMove();
    m_history[side - 1][cell] += depth * depth;
    if (ply <= kMaxPly && m_killers[ply][0] != cell) {
        m_killers[ply][1] = m_killers[ply][0];
        m_killers[ply][0] = cell;
    }
}

}  // namespace sample
