/*
 * Keeps the state of a run's games and report, and turns each change into an event queued for the
 * connected clients. The game callbacks update the state and append to the queues under one mutex;
 * each stream's thread calls Next, which sleeps on the condition variable and empties its client's
 * queue. A client begins with Connect, which queues the whole state, so later events need carry
 * only changes. To finish, End comes first, Sent tells when the queues are empty, and Close then
 * cuts the streams still open.
 */
#include "match/live/LiveView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quintor::match {

namespace {

using nlohmann::json;

// Of a MESSAGE line, the view shows this much.
constexpr std::size_t kSaidBytes = 300;

// One line of JSON whatever the bytes: an engine's name or line need not be UTF-8.
std::string Dump(const json& value) {
    // An indent of -1 keeps the JSON on one line, which SendLocked needs because a line break
    // would end the data field. The default error handler would throw on invalid UTF-8, which also
    // arises when Said cuts a text inside a character.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// One browser's stream: what waits to be sent to it, in order.
class LiveView::Client {
  public:
    std::deque<std::string> queue;
    // The sum of the sizes in `queue`; whatever changes one must change the other, as the overflow
    // check reads only this.
    std::size_t bytes = 0;
    bool dropped = false;  // its queue overflowed: its stream ends
};

// The report starts as a placeholder page, so ReportPage never returns null and the server may
// dereference it at once.
LiveView::LiveView(Mode mode, std::string title, Limits limits)
    : m_mode(mode),
      m_title(std::move(title)),
      m_limits(limits),
      m_report(std::make_shared<const std::string>(
          "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>No game yet"
          "</title></head><body style=\"font-family: sans-serif\"><p>No game has ended yet: the "
          "report comes with the first.</p></body></html>\n")) {}

std::string LiveView::GameJson(const Game& game) {
    json moves = json::array();
    for (const game::CellPos& cell : game.moves) {
        moves.push_back({cell.x, cell.y});
    }
    json value = {{"game", game.game},
                  {"x", game.xName},
                  {"o", game.oName},
                  {"size", game.size},
                  {"opening", game.openingMoves},
                  {"moves", std::move(moves)},
                  {"clock", game.clockMs},
                  {"said", game.said}};
    // The page takes a game with a result as finished, so the three fields are left out while it
    // is played.
    if (!game.result.empty()) {
        value["result"] = game.result;
        value["end"] = game.end;
        value["reason"] = game.reason;
    }
    return Dump(value);
}

// Reads the guarded members without locking, so the caller must hold m_mutex, as Connect does.
std::string LiveView::StateJson() const {
    json running = json::array();
    for (const auto& [number, game] : m_running) {
        // Parsing GameJson's own output is sound for names that are not UTF-8 too, since Dump has
        // already replaced their bad bytes.
        running.push_back(json::parse(GameJson(game)));
    }
    json recent = json::array();
    for (const Game& game : m_recent) {
        recent.push_back(json::parse(GameJson(game)));
    }
    return Dump({{"mode", m_mode == Mode::Match ? "match" : "watch"},
                 {"title", m_title},
                 {"running", std::move(running)},
                 {"recent", std::move(recent)},
                 {"report", m_reportVersion},
                 {"games", m_reportGames},
                 {"ended", m_ended}});
}

void LiveView::SendLocked(const char* name, const std::string& json) {
    if (m_clients.empty()) {
        return;
    }
    const std::string event = std::string("event: ") + name + "\ndata: " + json + "\n\n";
    for (const std::shared_ptr<Client>& client : m_clients) {
        if (client->dropped) {
            continue;
        }
        // With the default limit of 524288 bytes, a client with 524200 waiting is dropped by an
        // event of 100.
        if (client->bytes + event.size() > m_limits.queueBytes) {
            // It reads too slowly to follow: rather than hold anything up, its stream ends,
            // and its browser starts again from the whole state.
            client->dropped = true;
            client->queue.clear();
            client->bytes = 0;
            ++m_dropped;
            continue;
        }
        client->queue.push_back(event);
        client->bytes += event.size();
    }
    // Wakes dropped clients too, so that their Next returns false and the stream ends.
    m_changed.notify_all();
}

void LiveView::Started(const GameStart& start) {
    Game game;
    game.game = start.game;
    game.xName = start.xName;
    game.oName = start.oName;
    game.size = start.rules.size;
    game.openingMoves = static_cast<int>(start.opening.size());
    // The opening stones count as moves already made; Moved appends after them.
    game.moves = start.opening;
    const std::string json = GameJson(game);
    std::lock_guard lock(m_mutex);
    m_running[start.game] = std::move(game);
    SendLocked("start", json);
}

void LiveView::Moved(const MovePlayed& move) {
    // Moves count from 1 and side 0 is X: move 7 gives 6 % 2 = 0.
    const int side = (move.move - 1) % 2;
    // Made before the lock is taken, so that the streams wait for it the less, and only for
    // someone to send it to.
    const auto json = [&] {
        return Dump({{"game", move.game},
                     {"n", move.move},
                     {"cell", {move.cell.x, move.cell.y}},
                     {"ms", move.ms},
                     {"side", side},
                     {"clock", move.clockMs}});
    };
    const std::string made = m_watching == 0 ? std::string() : json();
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(move.game);
    if (found == m_running.end()) {
        return;
    }
    Game& game = found->second;
    game.moves.push_back(move.cell);
    game.clockMs[side] = move.clockMs;
    if (!m_clients.empty()) {
        SendLocked("move", made.empty() ? json() : made);  // one may have come meanwhile
    }
}

void LiveView::Said(int game, int side, const std::string& text) {
    std::lock_guard lock(m_mutex);
    const auto found = m_running.find(game);
    if (found == m_running.end() || side < 0 || side > 1) {
        return;
    }
    found->second.said[side] = text.substr(0, kSaidBytes);
    SendLocked("said", Dump({{"game", game}, {"side", side}, {"text", found->second.said[side]}}));
}

void LiveView::Over(int number, const GameRecord* record) {
    std::lock_guard lock(m_mutex);
    Game game;
    // Taking over the running entry keeps the last MESSAGE lines, which are not copied from the
    // record. When watching files there may be no entry, and the record supplies the rest.
    if (const auto found = m_running.find(number); found != m_running.end()) {
        game = std::move(found->second);
        m_running.erase(found);
    }
    if (record == nullptr) {
        SendLocked("over", Dump({{"game", number}, {"dropped", true}}));
        return;
    }
    game.game = number;
    game.xName = record->xName;
    game.oName = record->oName;
    game.size = record->rules.size;
    game.openingMoves = record->openingMoves;
    game.moves = record->moves;
    // Later entries overwrite earlier ones, leaving each side's last clock: of five entries, X
    // keeps index 4 and O index 3. With none, the clocks stay as they were.
    for (std::size_t i = 0; i < record->clockMs.size(); ++i) {
        game.clockMs[i % 2] = record->clockMs[i];
    }
    game.result = game::ResultText(record->Result());
    game.end = game::EndName(record->outcome.end);
    game.reason = record->outcome.cause;
    const std::string json = GameJson(game);
    m_recent.push_front(std::move(game));
    // One game is added at a time, so removing one is enough to hold the limit.
    if (m_recent.size() > m_limits.recent) {
        m_recent.pop_back();
    }
    SendLocked("over", json);
}

void LiveView::PublishReport(std::string html, int games) {
    auto page = std::make_shared<const std::string>(std::move(html));
    std::lock_guard lock(m_mutex);
    m_report = std::move(page);
    m_reportGames = games;
    // The first published report is version 1; the placeholder is 0. The page loads only versions
    // above the one shown, so the number must keep rising.
    SendLocked("report", Dump({{"version", ++m_reportVersion}, {"games", games}}));
}

std::shared_ptr<const std::string> LiveView::ReportPage() const {
    std::lock_guard lock(m_mutex);
    return m_report;
}

void LiveView::End() {
    std::lock_guard lock(m_mutex);
    m_ended = true;
    SendLocked("ended", "{}");
}

std::shared_ptr<LiveView::Client> LiveView::Connect() {
    std::lock_guard lock(m_mutex);
    if (m_closed || m_clients.size() >= m_limits.clients) {
        return nullptr;
    }
    auto client = std::make_shared<Client>();
    // The state and the events after it under one lock: nothing falls between them.
    client->queue.push_back("retry: 2000\nevent: state\ndata: " + StateJson() + "\n\n");
    client->bytes = client->queue.back().size();
    m_clients.push_back(client);
    m_watching = m_clients.size();
    return client;
}

bool LiveView::Next(Client& client, std::string& out,
                    std::chrono::steady_clock::time_point deadline) {
    out.clear();
    std::unique_lock lock(m_mutex);
    // m_ended is part of the condition so that a client with an empty queue finishes at once
    // instead of waiting for the deadline.
    m_changed.wait_until(lock, deadline, [&] {
        return m_closed || client.dropped || !client.queue.empty() || m_ended;
    });
    if (m_closed || client.dropped) {
        return false;
    }
    // Everything waiting goes out as one chunk, in order, so a burst of moves costs one write.
    while (!client.queue.empty()) {
        out += client.queue.front();
        client.queue.pop_front();
    }
    client.bytes = 0;
    // After the run's end, what was queued is the last.
    return !out.empty() || !m_ended;
}

void LiveView::Disconnect(const std::shared_ptr<Client>& client) {
    std::lock_guard lock(m_mutex);
    std::erase(m_clients, client);
    m_watching = m_clients.size();
}

void LiveView::Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

bool LiveView::Sent() const {
    std::lock_guard lock(m_mutex);
    // An empty queue means Next has taken the events, not that the browser has received them.
    return std::all_of(m_clients.begin(), m_clients.end(), [](const std::shared_ptr<Client>& c) {
        return c->dropped || c->queue.empty();
    });
}

std::size_t LiveView::Clients() const {
    std::lock_guard lock(m_mutex);
    return m_clients.size();
}

int LiveView::Dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

}  // namespace quintor::match
