// --serve: the live view of the real quintor-match during a match of real line engines slow
// enough to be watched, asked over HTTP as a browser would; and the runs it refuses to start.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/MatchProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"
#include "tests/support/WaitFor.h"

namespace {

using Args = std::vector<std::string>;

// X thinks for its whole limit on every move (100 ms, some 4 s a game), O answers at once with
// a MESSAGE line first.
Args SlowMatch(Args args) {
    args.insert(args.begin(), {"--tc", "100", "-q"});
    args.push_back("line:" + LineTestEngine("spend"));
    args.push_back("line:" + LineTestEngine("chatty"));
    return args;
}

// The address the run printed ("live view at http://HOST:PORT/[?token=T]"), once it has.
struct Printed {
    int port = 0;
    std::string token;
};
Printed WaitForAddress(const std::string& dir) {
    Printed printed;
    const std::regex line("live view at http://[^:]+:([0-9]+)/(\\?token=([0-9a-f]+))?");
    WaitFor([&] {
        std::smatch m;
        const std::string err = ToolProcess::ReadFile(dir + "stderr.txt");
        if (!std::regex_search(err, m, line)) {
            return false;
        }
        printed.port = std::stoi(m[1]);
        printed.token = m[3];
        return true;
    });
    return printed;
}

// One server answers by the token alone: without it (or with another) 403 whatever the path,
// with it the page, the report and 404 for anything else; the pages may load nothing from
// elsewhere. The events stream the whole state first, then each move as it is played and the
// engines' MESSAGE lines; a browser that stops reading holds nothing up: the run ends as usual.
TEST(ServeRun, TheTokenDecidesAndTheMovesStreamWhileAStalledReaderHoldsNothingUp) {
    ScratchDir dir;
    const std::string at = dir.Path();
    MatchProcess run(SlowMatch({"-n", "2", "--json", at + "g.jsonl", "--serve", "0.0.0.0:0",
                                "--serve-token", "random", "--serve-messages"}),
                     at);
    const Printed printed = WaitForAddress(at);
    ASSERT_GT(printed.port, 0) << ToolProcess::ReadFile(at + "stderr.txt");
    ASSERT_EQ(printed.token.size(), 32u);
    httplib::Client http("127.0.0.1", printed.port);
    const std::string token = "?token=" + printed.token;
    struct Case {
        std::string path;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"/", 403},
                                           {"/report", 403},
                                           {"/nothing", 403},
                                           {"/?token=", 403},
                                           {"/?token=" + printed.token.substr(1), 403},
                                           {"/?token=" + printed.token + "0", 403},
                                           {"/" + token, 200},
                                           {"/report" + token, 200},
                                           {"/nothing" + token, 404}}) {
        const httplib::Result got = http.Get(c.path);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->status, c.status) << c.path << ": " << got->body;
        if (c.status == 403) {
            EXPECT_NE(got->body.find("needs its token"), std::string::npos) << got->body;
        }
    }
    const httplib::Result page = http.Get("/" + token);
    EXPECT_NE(page->body.find("<title>test-spend vs test-chatty &ndash; Quintor live view</title>"),
              std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

    // A reader that asks for the events and never reads them.
    const int stalled = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 1024;
    setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(printed.port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string ask = "GET /events" + token + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(write(stalled, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));

    std::string events;
    const httplib::Result stream =
        http.Get("/events" + token, [&](const char* data, std::size_t size) {
            events.append(data, size);
            // Enough: moves, a MESSAGE line, and a game ended.
            return events.find("event: over") == std::string::npos;
        });
    EXPECT_EQ(events.rfind("retry: 2000\nevent: state\ndata: {", 0), 0u) << events.substr(0, 300);
    EXPECT_NE(events.find("\"mode\":\"match\""), std::string::npos);
    std::vector<int> numbers;
    const std::regex move("event: move\ndata: \\{[^\n]*\"game\":1,[^\n]*\"n\":([0-9]+),");
    for (auto m = std::sregex_iterator(events.begin(), events.end(), move);
         m != std::sregex_iterator(); ++m) {
        numbers.push_back(std::stoi((*m)[1]));
    }
    ASSERT_GE(numbers.size(), 10u) << events.substr(0, 2000);
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "a move missed or twice";
    }
    EXPECT_NE(events.find("event: said\ndata: {\"game\":1,\"side\":1,\"text\":\"3,3\"}"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(events, std::regex("event: over\ndata: \\{[^\n]*\"end\":\"five\""
                                                     "[^\n]*\"game\":1,")))
        << events.substr(events.size() > 2000 ? events.size() - 2000 : 0);

    const MatchProcess::Result r = run.Wait();
    close(stalled);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string records = ToolProcess::ReadFile(at + "g.jsonl");
    EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 2) << records;
    EXPECT_FALSE(http.Get("/" + token)) << "the server outlives its run";
}

// Bad input to --serve: refused before any game is played (no record made), each with why.
TEST(ServeRun, RefusedBeforeAnyGame) {
    ScratchDir dir;
    const std::string at = dir.Path();
    httplib::Server holder;
    const int taken = holder.bind_to_any_port("127.0.0.1");
    ASSERT_GT(taken, 0);
    struct Case {
        Args args;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {{"--serve", "127.0.0.1:" + std::to_string(taken)},
              "cannot listen there: the port is in use"},
             {{"--serve", "192.0.2.1:0", "--serve-token", "0123456789abcdef"},
              "cannot listen there: the address is not one of this machine's"},
             {{"--serve", "0.0.0.0:8080"},
              "--serve 0.0.0.0:8080 is open to other machines: give it --serve-token TOKEN"},
             {{"--serve", "8080", "--serve-token", "short"}, "a token is at least 16 characters"},
             {{"--serve-token", "random"}, "--serve-token needs --serve ADDR:PORT"},
             {{"--serve", "[::1:80"}, "an IPv6 address goes in brackets"}}) {
        Args args = c.args;
        args.insert(args.end(), {"--json", at + "g.jsonl"});
        const MatchProcess::Result r = RunMatch(SlowMatch(args), at);
        EXPECT_EQ(r.status, 2) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(ToolProcess::ReadFile(at + "g.jsonl"), "") << c.says;
    }
}

}  // namespace

namespace {

// The events read so far from a stream kept open on a thread of its own.
class EventReader {
  public:
    EventReader(int port, std::string path) : m_http("127.0.0.1", port) {
        m_thread = std::thread([this, path] {
            m_http.Get(path, [this](const char* data, std::size_t size) {
                std::lock_guard lock(m_mutex);
                m_text.append(data, size);
                return !m_stop;
            });
        });
    }
    ~EventReader() {
        m_stop = true;
        m_http.stop();
        m_thread.join();
    }
    std::string Text() {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    bool WaitFor(const std::string& part) {
        return ::WaitFor([&] { return Text().find(part) != std::string::npos; });
    }

  private:
    httplib::Client m_http;
    std::mutex m_mutex;
    std::string m_text;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text << std::flush;
}

}  // namespace

// watch follows record files as a shard's run writes them: a file made later is read once it is
// there, a line only once its line end is written, a bad line is named and skipped; each game
// read shows among the latest and in the report, and the page says that games are seen at their
// end only.
TEST(ServeRun, WatchFollowsGrowingRecordFilesLineByLine) {
    ScratchDir dir;
    const std::string at = dir.Path();
    const MatchProcess::Result played =
        RunMatch({"-q", "-n", "4", "--json", at + "all.jsonl", "line:" + EnginePath("line-fill-engine"),
                  "line:" + EnginePath("sample-line-engine")},
                 at);
    ASSERT_EQ(played.status, 0) << played.err;
    std::vector<std::string> lines;
    {
        std::ifstream in(at + "all.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line + "\n");
        }
    }
    ASSERT_EQ(lines.size(), 4u);
    std::filesystem::create_directory(at + "w");
    const std::string w = at + "w/";
    MatchProcess watch({"watch", "--serve", "127.0.0.1:0", w + "shard-1.jsonl", w + "shard-2.jsonl"}, w);
    const Printed printed = WaitForAddress(w);
    ASSERT_GT(printed.port, 0) << ToolProcess::ReadFile(w + "stderr.txt");
    httplib::Client http("127.0.0.1", printed.port);
    const httplib::Result page = http.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("a game shows here once it has ended"), std::string::npos);
    EventReader events(printed.port, "/events");
    ASSERT_TRUE(events.WaitFor("\"mode\":\"watch\"")) << events.Text();

    Append(w + "shard-1.jsonl", lines[0] + lines[1].substr(0, 40));
    ASSERT_TRUE(events.WaitFor("\"game\":1,")) << events.Text();
    Append(w + "shard-2.jsonl", lines[2]);
    ASSERT_TRUE(events.WaitFor("\"game\":3,")) << events.Text();
    EXPECT_EQ(events.Text().find("\"game\":2,"), std::string::npos) << "a line without its end";
    Append(w + "shard-1.jsonl", lines[1].substr(40) + "not a record\n" + lines[3]);
    ASSERT_TRUE(events.WaitFor("\"game\":4,")) << events.Text();
    ASSERT_TRUE(events.WaitFor("\"games\":4,")) << "the report of the four: " << events.Text();
    const std::string text = events.Text();
    EXPECT_NE(text.find("\"game\":2,"), std::string::npos);
    const httplib::Result report = http.Get("/report");
    ASSERT_TRUE(report);
    EXPECT_NE(report->body.find("line-fill-engine vs sample-line-engine"), std::string::npos);

    watch.Signal(SIGINT);
    const MatchProcess::Result r = watch.Wait();
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
    EXPECT_NE(r.err.find(w + "shard-1.jsonl:3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; line skipped"), std::string::npos) << r.err;
}
