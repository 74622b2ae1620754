#pragma once

namespace quintor::engine {

// How long the engine link waits. The defaults are the program's; tests and the match runner may
// shorten the engine wait and the settle delay.
inline constexpr int kEngineWaitMs = 30000;  // longest wait for an engine to end
inline constexpr int kSettleDelayMs = 100;   // pause after the wait, before the answer is read
inline constexpr int kPaintPauseMs = 10;     // pause at the end of every FlushPaint

// The longest engine wait and settle delay a tool accepts, inclusive: a day, a minute.
inline constexpr int kMaxTimeoutMs = 24 * 60 * 60 * 1000;
inline constexpr int kMaxSettleMs = 60 * 1000;

struct EngineTiming {
    int waitMs = kEngineWaitMs;
    int settleMs = kSettleDelayMs;
};

// How far past its limit a line engine may answer before it is stopped, by default: room for the
// pipe, the scheduler of a busy machine and the engine's own clock.
inline constexpr int kDefaultLineMarginMs = 300;
// The largest margin a tool accepts.
inline constexpr int kMaxLineMarginMs = 60 * 1000;
// The first move a process makes may take this much longer: engines commonly finish loading
// (tables, networks, hash) on their first search, on cold pages.
inline constexpr int kFirstMoveExtraMs = 1000;
// How long a line engine has to answer START with OK: loading is not a move.
inline constexpr int kLineStartWaitMs = 30000;

// The time limits of a line engine (the line protocol): a limit per move, sent as timeout_turn,
// and an optional budget per game, sent as timeout_match, with time_left before every move, which
// grows by the increment after each move it makes; the margin past the limit (and past what is
// left of the budget) before the engine is stopped; the wait for OK after START.
struct LineTiming {
    int moveMs = kEngineWaitMs;
    int gameMs = 0;  // 0: no budget per game
    int marginMs = kDefaultLineMarginMs;
    int startMs = kLineStartWaitMs;
    int incMs = 0;  // added to what is left of the budget after each move; only with a budget
};

// How long a line engine has to exit after END before its process group is killed.
inline constexpr int kLineEndGraceMs = 1000;

}  // namespace quintor::engine
