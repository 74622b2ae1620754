#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "match/GameEvents.h"
#include "match/records/GameRecord.h"

namespace quintor::match {

// What the live view of a run shows, and the stream of its changes: the games being played
// (their stones, clocks and last MESSAGE lines), the latest finished games, and the report page.
// Every change goes out as one Server-Sent Event ("event: NAME", "data: JSON") to every client,
// through a queue of its own: the runner's threads only append to the queues, under a short
// lock, and never wait for a client. A client whose queue is full (a stalled or slow browser) is
// dropped; its browser connects again and starts from the whole state.
//
// Its memory is bounded whatever the run's length and the number of browsers: the games being
// played (no more than the workers), a few finished ones, one report page, and at most
// Limits::clients queues of at most Limits::queueBytes each.
//
// The events: "state" (the whole state, a client's first), "start", "move", "said" (a MESSAGE
// line), "over" (a game ended or was dropped), "report" (a new report page), "ended" (the run).
class LiveView : public GameEvents {
  public:
    enum class Mode {
        Match,  // a run's own view: games seen move by move
        Watch,  // a view of record files: games seen when they have ended
    };
    struct Limits {
        std::size_t clients = 32;             // streams at once
        std::size_t queueBytes = 512 * 1024;  // waiting to be sent to one client
        std::size_t recent = 6;               // finished games kept on show
    };
    class Client;

    // `title`: what the page is headed with (the engines).
    LiveView(Mode mode, std::string title, Limits limits);

    void Started(const GameStart& start) override;
    void Moved(const MovePlayed& move) override;
    void Said(int game, int side, const std::string& text) override;
    void Over(int game, const GameRecord* record) override;

    // A new report page, of `games` games.
    void PublishReport(std::string html, int games);
    // The last report page published; an empty page before the first.
    std::shared_ptr<const std::string> ReportPage() const;
    // The run has ended: said to every client, whose streams then end.
    void End();

    // A new client, whose first event is the whole state; null when Limits::clients are
    // connected already.
    std::shared_ptr<Client> Connect();
    // Waits until `deadline` for what `client` is to be sent next and moves it into `out`
    // (left empty when nothing came in time). False when its stream is over: dropped for a full
    // queue, closed, or the run ended and everything was sent.
    bool Next(Client& client, std::string& out, std::chrono::steady_clock::time_point deadline);
    void Disconnect(const std::shared_ptr<Client>& client);
    // Ends every stream at once (the server is stopping).
    void Close();

    const std::string& Title() const { return m_title; }
    bool Watching() const { return m_mode == Mode::Watch; }
    // The most streams at once.
    std::size_t Streams() const { return m_limits.clients; }
    // True when every client's stream has taken what was queued for it (or was dropped).
    bool Sent() const;
    // The clients connected now, and those dropped so far for a full queue.
    std::size_t Clients() const;
    int Dropped() const;

  private:
    struct Game {
        int game = 0;
        std::string xName;
        std::string oName;
        int size = 0;
        int openingMoves = 0;
        std::vector<game::CellPos> moves;
        std::array<long long, 2> clockMs{-1, -1};
        std::array<std::string, 2> said;
        std::string result;  // empty while it is played
        std::string end;
        std::string reason;
    };

    static std::string GameJson(const Game& game);
    std::string StateJson() const;
    // @pre m_mutex is held
    void SendLocked(const char* name, const std::string& json);

    const Mode m_mode;
    const std::string m_title;
    const Limits m_limits;
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_changed;
    std::map<int, Game> m_running;
    std::deque<Game> m_recent;  // the latest first
    std::shared_ptr<const std::string> m_report;
    int m_reportVersion = 0;
    int m_reportGames = 0;
    bool m_ended = false;
    bool m_closed = false;
    std::vector<std::shared_ptr<Client>> m_clients;
    std::atomic<std::size_t> m_watching{0};  // m_clients.size(), read without the lock
    int m_dropped = 0;
};

}  // namespace quintor::match
