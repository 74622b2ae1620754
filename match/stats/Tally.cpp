/*
 * Counts finished games one at a time into per-engine totals that the summaries read. Add books
 * the result on both sides, then the failures and move times, and with two engines hands the
 * result on to the pair count, which may trigger the sequential test. Counts that depend on game
 * order use the game number, not the order of arrival; only the running test decision follows
 * arrival, and SettleSprt replays it in game order.
 */
#include "match/stats/Tally.h"

#include <algorithm>

namespace quintor::match {

namespace {

// FNV-1a over the moves: equal move lists give equal hashes; a collision among the games of one
// match is too unlikely to matter for a warning.
std::uint64_t HashMoves(const std::vector<game::CellPos>& moves) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const game::CellPos& m : moves) {
        for (const int v : {m.x, m.y}) {
            // The mask keeps the low byte of a coordinate, so values from 0 to 255 stay distinct.
            // The unsigned product wraps modulo 2^64, as the hash intends.
            hash = (hash ^ static_cast<std::uint64_t>(v & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

Tally::Tally(int engines)
    : m_versus(engines, std::vector<HeadToHead>(engines)),
      m_failures(engines),
      m_firstReasons(engines),
      m_firstReasonGames(engines),
      m_forbidden(engines),
      m_times(engines) {}

void Tally::Add(const GameRecord& record) {
    // Must come before AddPair, which records this count as the moment of a decision.
    ++m_finished;
    m_moveHashes.push_back(HashMoves(record.moves));
    const int x = record.xEngine, o = record.oEngine;
    const int loserSide = LoserSide(record);
    int halfPoints = 1;  // ENGINE1's
    if (loserSide < 0) {
        ++m_versus[x][o].draws;
        ++m_versus[o][x].draws;
    } else {
        const int loser = loserSide == 0 ? x : o;
        const int winner = loserSide == 0 ? o : x;
        ++m_versus[winner][loser].wins;
        ++m_versus[loser][winner].losses;
        // Seen from engine 0 whichever colour it had: 0 for its loss, 2 for its win; a draw keeps
        // the 1 set above.
        halfPoints = loser == 0 ? 0 : 2;
        if (record.outcome.end == game::GameEnd::Forbidden) {
            ++m_forbidden[loser][record.outcome.cause];
        }
        if (IsFailure(record.outcome.end)) {
            const int kind = static_cast<int>(record.outcome.end);
            // The zero test takes the first failure to arrive, since the stored game number means
            // nothing until then. After that a lower number wins: if game 7 arrives before game 4,
            // the reason of game 4 replaces it, and game 9 changes nothing.
            if (m_failures[loser][kind]++ == 0 || record.game < m_firstReasonGames[loser][kind]) {
                m_firstReasons[loser][kind] = record.outcome.cause;
                m_firstReasonGames[loser][kind] = record.game;
            }
        }
    }
    AddTimes(record);
    if (Engines() == 2) {
        AddPair(record.game, halfPoints);
    }
}

void Tally::AddTimes(const GameRecord& record) {
    for (int side = 0; side < 2; ++side) {
        MoveTimes& times = m_times[side == 0 ? record.xEngine : record.oEngine];
        times.peakMemory = std::max(times.peakMemory, record.peakMemory[side]);
        const int limit = record.limitMs[side];
        times.limitUnknown = times.limitUnknown || limit <= 0;
        // The first game sets the minimum outright, because the initial 0 would otherwise win each
        // comparison. This needs the game count to be raised afterwards.
        times.minLimitMs = times.games == 0 ? limit : std::min(times.minLimitMs, limit);
        times.maxLimitMs = std::max(times.maxLimitMs, limit);
        ++times.games;
    }
    const std::size_t count = std::min(record.moves.size(), record.moveMs.size());
    // Starting at the opening's length instead of cutting it off keeps the parity right: after 3
    // opening moves the first timed index is 3, a move of side 1.
    for (std::size_t i = static_cast<std::size_t>(record.openingMoves); i < count; ++i) {
        const int side = static_cast<int>(i % 2);
        const long long ms = record.moveMs[i];
        MoveTimes& times = m_times[side == 0 ? record.xEngine : record.oEngine];
        ++times.moves;
        times.totalMs += ms;
        times.longestMs = std::max(times.longestMs, ms);
        if (record.limitMs[side] > 0 && ms > record.limitMs[side]) {
            ++times.overLimit;
        }
    }
}

void Tally::AddPair(int game, int halfPoints) {
    // The pair count comes first in the condition, so it goes on growing without a test or after a
    // decision.
    if (!m_pairs.Add(game, halfPoints) || !m_sprt || m_decision != Sprt::Decision::Continue) {
        return;
    }
    const double llr = m_sprt->Llr(m_pairs.Counts());
    m_decision = m_sprt->Decide(llr);
    if (m_decision != Sprt::Decision::Continue) {
        m_decidingLlr = llr;
        m_decidedAt = m_finished;
    }
}

void Tally::SettleSprt() {
    if (!m_sprt) {
        return;
    }
    m_decision = Sprt::Decision::Continue;
    m_decidingLlr = 0.0;
    m_decidedAt = 0;
    // Returning false ends the replay at the first crossed bound; if none is crossed, the reset
    // values above remain.
    m_pairs.InGameOrder([this](int games, const Pentanomial& soFar) {
        const double llr = m_sprt->Llr(soFar);
        m_decision = m_sprt->Decide(llr);
        if (m_decision == Sprt::Decision::Continue) {
            return true;
        }
        m_decidingLlr = llr;
        m_decidedAt = games;
        return false;
    });
}

int Tally::Repeats() const {
    // Only neighbours are compared for equality, so the hashes are sorted first. One copy of each
    // stays: A, B, A, A gives 2 repeats and leaves A, B, and a later A makes it 3.
    std::sort(m_moveHashes.begin(), m_moveHashes.end());
    const auto repeats = std::unique(m_moveHashes.begin(), m_moveHashes.end());
    m_repeats += static_cast<int>(m_moveHashes.end() - repeats);
    m_moveHashes.erase(repeats, m_moveHashes.end());
    return m_repeats;
}

int Tally::Games(int engine) const {
    int games = 0;
    for (const HeadToHead& h : m_versus[engine]) {
        games += h.Games();
    }
    return games;
}

double Tally::Points(int engine) const {
    double points = 0;
    for (const HeadToHead& h : m_versus[engine]) {
        points += h.Points();
    }
    return points;
}

int Tally::Leader() const {
    int best = -1;
    for (int e = 0; e < Engines(); ++e) {
        if (Games(e) == 0) {
            continue;
        }
        // Cross-multiplied, so equal scores compare equal: more per game, then more points.
        const double lhs = Points(e) * (best < 0 ? 1 : Games(best));
        const double rhs = best < 0 ? -1 : Points(best) * Games(e);
        // Scores of 2.5/3 and 4/5 compare as 12.5 against 12. With 2/2 against 3/3 both products
        // are 6 and the 3 points win; a full tie keeps the earlier engine.
        if (best < 0 || lhs > rhs || (lhs == rhs && Points(e) > Points(best))) {
            best = e;
        }
    }
    return best;
}

}  // namespace quintor::match
