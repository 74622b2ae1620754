// The live view's state and its streams, without a server: what a browser that connects gets
// first, what follows, and the bounds that keep a stalled browser from costing the run anything.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "match/live/LiveServer.h"
#include "match/live/LiveView.h"

namespace {

using namespace quintor::match;
using quintor::game::CellPos;

constexpr auto kNow = std::chrono::steady_clock::time_point{};  // long past: Next does not wait

std::string Take(LiveView& view, LiveView::Client& client) {
    std::string out;
    EXPECT_TRUE(view.Next(client, out, kNow));
    return out;
}

GameRecord Finished(int game, std::vector<CellPos> moves) {
    GameRecord record;
    record.game = game;
    record.xName = "a";
    record.oName = "b";
    record.moves = std::move(moves);
    record.outcome.end = quintor::game::GameEnd::Five;
    record.outcome.winner = 1;
    return record;
}

// A browser that connects during a game sees its stones so far in the first event, then every
// move in order; an ended game leaves the running ones for the latest, of which only a few stay.
TEST(LiveView, StateFirstThenTheMovesAndOnlyAFewFinishedGamesKept) {
    LiveView view(LiveView::Mode::Match, "a vs b",
                  {.clients = 4, .queueBytes = 1 << 16, .recent = 2});
    view.Started({7, "a", "b", {}, {{9, 9}}});
    view.Moved({7, 2, {10, 10}, 120, 4880});
    const auto client = view.Connect();
    ASSERT_NE(client, nullptr);
    const std::string state = Take(view, *client);
    EXPECT_EQ(state.rfind("retry: 2000\nevent: state\ndata: {", 0), 0u) << state;
    EXPECT_NE(state.find(R"("game":7,"moves":[[9,9],[10,10]])"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("clock":[-1,4880])"), std::string::npos) << state;

    view.Moved({7, 3, {11, 11}, 5, -1});
    view.Moved({8, 1, {0, 0}, 5, -1});  // a game not started: nothing
    view.Said(7, 0, std::string(1000, 'w'));
    EXPECT_EQ(Take(view, *client),
              "event: move\ndata: {\"cell\":[11,11],\"clock\":-1,\"game\":7,\"ms\":5,\"n\":3,"
              "\"side\":0}\n\nevent: said\ndata: {\"game\":7,\"side\":0,\"text\":\"" +
                  std::string(300, 'w') + "\"}\n\n");

    for (int game = 1; game <= 3; ++game) {
        const GameRecord record = Finished(game, {{game, 0}});
        view.Over(game, &record);
    }
    view.Over(7, nullptr);  // dropped by the stop
    const std::string over = Take(view, *client);
    EXPECT_NE(over.find("event: over\ndata: {\"dropped\":true,\"game\":7}"), std::string::npos)
        << over;
    const auto late = view.Connect();
    const std::string again = Take(view, *late);
    EXPECT_NE(again.find(R"("running":[])"), std::string::npos) << again;
    EXPECT_NE(again.find(R"("end":"five")"), std::string::npos) << again;
    EXPECT_NE(again.find(R"("game":3,)"), std::string::npos) << again;
    EXPECT_NE(again.find(R"("game":2,)"), std::string::npos) << again;
    EXPECT_EQ(again.find(R"("game":1,)"), std::string::npos) << "more than two kept: " << again;
}

// A browser that stops reading costs a bounded queue, then it is dropped (its stream ends) while
// the others go on; the number of streams is bounded too; the run's end is the last event.
TEST(LiveView, StalledClientDroppedStreamsBoundedAndTheEndSaid) {
    LiveView view(LiveView::Mode::Match, "a vs b", {.clients = 2, .queueBytes = 4096, .recent = 2});
    const auto stalled = view.Connect();
    const auto reader = view.Connect();
    ASSERT_NE(stalled, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(view.Connect(), nullptr) << "a third stream beyond the bound";
    Take(view, *reader);
    view.Started({1, "a", "b", {}, {}});
    for (int move = 1; move <= 200; ++move) {
        view.Moved({1, move, {move % 20, move / 20}, 1, -1});
        if (move % 10 == 0) {
            Take(view, *reader);
        }
    }
    EXPECT_EQ(view.Dropped(), 1);
    std::string out;
    EXPECT_FALSE(view.Next(*stalled, out, kNow)) << "the stalled stream goes on";
    view.Disconnect(stalled);
    EXPECT_EQ(view.Clients(), 1u);
    ASSERT_NE(view.Connect(), nullptr) << "its place is free again";

    view.PublishReport("<html>page</html>", 3);
    EXPECT_EQ(*view.ReportPage(), "<html>page</html>");
    view.End();
    EXPECT_EQ(Take(view, *reader),
              "event: report\ndata: {\"games\":3,\"version\":1}\n\nevent: ended\ndata: {}\n\n");
    EXPECT_FALSE(view.Next(*reader, out, std::chrono::steady_clock::now() + std::chrono::hours(1)))
        << "a stream goes on after the end";
}

// --serve's address and --serve-token's token: what is taken, what is refused, and which
// addresses are this machine's alone (those need no token).
TEST(LiveView, ServeAddressesAndTokens) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port;
        bool loopback;
    };
    for (const Case& c : std::vector<Case>{{"8080", "127.0.0.1", 8080, true},
                                           {"127.0.0.1:0", "127.0.0.1", 0, true},
                                           {"127.1.2.3:80", "127.1.2.3", 80, true},
                                           {"localhost:9000", "localhost", 9000, true},
                                           {"[::1]:9000", "::1", 9000, true},
                                           {"0.0.0.0:9000", "0.0.0.0", 9000, false},
                                           {"[::]:9000", "::", 9000, false},
                                           {"10.0.0.127:1", "10.0.0.127", 1, false},
                                           {"128.0.0.1:1", "128.0.0.1", 1, false},
                                           {"127.0.0.1.5:1", "127.0.0.1.5", 1, false},
                                           {"host:65536", nullptr, 0, false},
                                           {"host:", nullptr, 0, false},
                                           {":80", nullptr, 0, false},
                                           {"::1:80", nullptr, 0, false},
                                           {"host:8o", nullptr, 0, false}}) {
        const quintor::Result<ServeAddress> parsed = ParseServeAddress(c.text);
        ASSERT_EQ(parsed.Ok(), c.host != nullptr) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->host, c.host) << c.text;
            EXPECT_EQ(parsed->port, c.port) << c.text;
            EXPECT_EQ(parsed->Loopback(), c.loopback) << c.text;
        } else {
            EXPECT_NE(parsed.Message().find(c.text), std::string::npos) << parsed.Message();
        }
    }
    EXPECT_EQ(ParseServeAddress("[::1]:80")->Text(), "[::1]:80");
    EXPECT_TRUE(CheckServeToken("0123456789abcdef").Ok());
    EXPECT_TRUE(CheckServeToken("A-Za-z_0.9~xxxxxxxx").Ok());
    EXPECT_FALSE(CheckServeToken("0123456789abcde").Ok()) << "15 characters";
    EXPECT_FALSE(CheckServeToken("0123456789abcdef&x=1").Ok()) << "not as it is in a URL";
    const std::string token = NewServeToken();
    EXPECT_TRUE(CheckServeToken(token).Ok()) << token;
    EXPECT_NE(token, NewServeToken());
}

}  // namespace
