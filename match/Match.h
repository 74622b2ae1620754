#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EnginePlayer.h"
#include "engine/EngineTiming.h"
#include "engine/LineEnginePlayer.h"
#include "match/MatchHost.h"
#include "match/openings/OpeningSchedule.h"
#include "match/records/GameRecord.h"
#include "match/schedule/GameList.h"
#include "match/schedule/Schedule.h"
#include "match/stats/Sprt.h"

namespace quintor::match {

struct MatchConfig {
    std::vector<EngineSpec> engines;  // resolved, in command-line order, each with its timing
    GameList games;                   // the games to play, in the order they are delivered
    int concurrency = 1;
    // Every game gets a fresh private directory inside it, holding one exchange directory per
    // file engine player.
    std::string exchangeParent;
    std::optional<OpeningSchedule> openings{};  // nothing: every game begins on an empty board
    bool protocolLog = false;  // the logs get every line of the line protocol (--protocol-log)
    game::Rules rules{};       // of every game; file engines only on the default board
    int drawAfter = 0;         // a game reaching this many moves is a draw; 0: none
    std::optional<SprtParams> sprt{};  // the run's sequential test, which every record names
    // Empty: the engines run wherever the system puts them. Else the CPUs of each worker (one set
    // per worker, at least as many sets as workers, no CPU in two), on which the engines of its
    // games run, each with everything it starts: two, one for each engine of a game, or one that
    // both share. So the engines of games played at once share no CPU.
    std::vector<std::vector<int>> workerCpus{};
    // Hears every game's start, moves and end as they happen (a live view); null: nobody. With
    // `engineMessages` it hears the engines' MESSAGE lines too.
    GameEvents* events = nullptr;
    bool engineMessages = false;
};

// Plays the games of a match on a fixed pool of worker threads, each game with its own game
// flow and a private directory, inside which each player has its engine runner and exchange
// directory, and hands the finished games to a sink in the
// order of MatchConfig::games, whatever the number of workers. A line engine is one process per
// worker, kept from game to game and ended when the worker ends.
class Match {
  public:
    // Called for every finished game, in the configured order, one call at a time, from a worker
    // thread outside the match's lock. Returns false on an error that must end the match (a
    // record that cannot be written).
    using Sink = std::function<bool(const GameRecord&)>;

    enum class Status {
        Completed,    // every game was played
        Interrupted,  // the interrupt request stopped the match
        Failed,       // an error stopped it; see Error()
    };

    Match(MatchConfig config, Sink sink);

    // Plays the match. `interruptRequested` is polled every few milliseconds; once it returns
    // true no new game starts, the running engines are killed, and the games that were not
    // decided are dropped. The games finished until then all reach the sink, in order, before
    // Run returns.
    Status Run(const std::function<bool()>& interruptRequested);

    const std::string& Error() const { return m_error; }

    // No new game starts from now on; the running games finish and reach the sink. Meant for
    // the sink (a sequential test that has decided); safe from any thread.
    void StopStarting() { m_noNewGames = true; }

  private:
    // What a worker keeps from game to game.
    struct WorkerState {
        int worker = 0;  // from 0
        // Its line engines, by engine index, made at their first game.
        std::vector<std::unique_ptr<engine::LineEnginePlayer>> lines;
        // With CPUs per worker: which of the worker's two CPUs each engine, by index, ran on
        // last (-1: none yet). It keeps it while it can, so that a line engine kept from game to
        // game is not started again for another CPU.
        std::vector<int> cpuSlots;
    };

    // Worker `worker` (from 0) plays games until none is left.
    void Work(int worker);
    void PlayOne(int index, WorkerState& state);
    // The CPUs of the X and the O engine of `game` (see MatchConfig::workerCpus); empty when
    // they are not pinned.
    std::pair<std::vector<int>, std::vector<int>> CpusOf(const ScheduledGame& game,
                                                         WorkerState& state) const;
    // The side of engine `engine` in a game played in `dir` on `cpus`: a file engine's player
    // made in `file`, a line engine's kept in `state`, or one that fails its start at once for an
    // engine that is not started again.
    MatchPlayer PlayerFor(int engine, const std::string& dir, const std::vector<int>& cpus,
                          std::unique_ptr<engine::EnginePlayer>& file, WorkerState& state);
    // Counts how the engines of `record` started in it (see StartCount).
    void CountStarts(const GameRecord& record);
    void Deliver(int index, std::optional<GameRecord> record);
    // @pre m_mutex is held
    void FailLocked(const std::string& error);

    MatchConfig m_config;
    Sink m_sink;
    std::atomic<int> m_nextGame{0};  // index into m_config.games
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_noNewGames{false};

    std::mutex m_mutex;  // guards everything below
    std::condition_variable m_workerDone;
    int m_runningWorkers = 0;
    int m_nextToDeliver = 0;
    std::map<int, std::optional<GameRecord>> m_buffered;  // nothing: the game was dropped
    std::deque<std::pair<int, GameRecord>> m_ready;       // in order, for the sink, by index
    bool m_draining = false;                              // a worker is handing m_ready to the sink
    std::condition_variable m_drained;
    std::string m_error;
    bool m_sinkFailed = false;  // the sink gets nothing more after its first failure
    // How each engine started in the first two games that tried it: an engine whose start failed
    // in both for the same reason is not started again, and loses its other games at once.
    struct StartCount {
        int games = 0;                       // games counted, at most two
        bool failedAlike = true;             // each failed its start, for the same reason
        std::string firstFailure;            // the reason of the first
        std::optional<std::string> givenUp;  // not started again, for this reason
    };
    std::vector<StartCount> m_starts;
};

}  // namespace quintor::match
