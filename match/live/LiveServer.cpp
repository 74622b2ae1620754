#include "match/live/LiveServer.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "match/live/LivePage.h"

namespace quintor::match {

namespace {

// Threads answering requests: one for each stream the view allows, and some for the pages.
constexpr std::size_t kSpareThreads = 8;
// A stream with nothing to send says so this often, so that a browser gone away is noticed.
constexpr auto kKeepAlive = std::chrono::seconds(10);
// How long Stop lets the streams send what is queued.
constexpr auto kDrainLimit = std::chrono::seconds(2);
// A stream sends at most this often, what came meanwhile in one write: a browser needs no
// faster, and quick moves then cost a write (and a wake-up) each per stream no more.
constexpr auto kGather = std::chrono::milliseconds(20);

// The pages load nothing from anywhere but this server; no other site may frame them, and the
// token goes to no other site in a referrer.
constexpr const char* kPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "img-src data:; connect-src 'self'; frame-src 'self'; frame-ancestors 'self'";

// Equal, in a time that does not depend on where they differ.
bool SameToken(const std::string& given, const std::string& token) {
    unsigned char differ = given.size() == token.size() ? 0 : 1;
    for (std::size_t i = 0; i < token.size(); ++i) {
        differ |= static_cast<unsigned char>(token[i] ^ (i < given.size() ? given[i] : 0));
    }
    return differ == 0;
}

class HttpLiveServer : public LiveServer {
  public:
    HttpLiveServer(LiveView& view, ServeAddress address, std::string token)
        : m_view(view),
          m_address(std::move(address)),
          m_token(std::move(token)),
          m_page(LivePage::Page(view.Title(), view.Watching())) {
        const std::size_t threads = view.Streams() + kSpareThreads;
        m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        m_server.set_keep_alive_timeout(2);
        // A browser that takes longer to take one write is dropped (it connects again).
        m_server.set_write_timeout(2);
        // The library's default shares the port (SO_REUSEPORT) with any other program of ours
        // that binds it too; the port is ours alone, reused only after our own run (TIME_WAIT).
        m_server.set_socket_options([](socket_t socket) {
            const int on = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        });
        m_server.set_default_headers({{"Cache-Control", "no-store"},
                                      {"Content-Security-Policy", kPolicy},
                                      {"Referrer-Policy", "no-referrer"},
                                      {"X-Content-Type-Options", "nosniff"}});
        m_server.set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response& response) {
                if (m_token.empty() || SameToken(request.get_param_value("token"), m_token)) {
                    return httplib::Server::HandlerResponse::Unhandled;
                }
                response.status = 403;
                response.set_content(
                    "403 Forbidden: this live view needs its token; open the address that "
                    "quintor-match printed, with ?token=...\n",
                    "text/plain; charset=utf-8");
                return httplib::Server::HandlerResponse::Handled;
            });
        m_server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.status == 404) {
                response.set_content("404 Not Found: the live view has /, /report and /events\n",
                                     "text/plain; charset=utf-8");
            }
        });
        m_server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_page, "text/html; charset=utf-8");
        });
        m_server.Get("/report", [this](const httplib::Request&, httplib::Response& response) {
            const std::shared_ptr<const std::string> page = m_view.ReportPage();
            response.set_content(*page, "text/html; charset=utf-8");
        });
        m_server.Get("/events", [this](const httplib::Request&, httplib::Response& response) {
            Stream(response);
        });
    }

    ~HttpLiveServer() override { Stop(); }

    // Binds; fails with why.
    Result<void> Bind() {
        errno = 0;
        const int port =
            m_address.port == 0
                ? m_server.bind_to_any_port(m_address.host)
                : (m_server.bind_to_port(m_address.host, m_address.port) ? m_address.port : -1);
        if (port < 0) {
            const int error = errno;
            const std::string why = error == EADDRINUSE ? "the port is in use"
                                    : error == EADDRNOTAVAIL
                                        ? "the address is not one of this machine's"
                                    : error == EACCES ? "this user may not use that port"
                                                      : "no such address on this machine";
            return Fail("--serve " + m_address.Text() + ": cannot listen there: " + why);
        }
        m_address.port = port;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        return Success();
    }

    int Port() const override { return m_address.port; }

    std::string Url() const override {
        return "http://" + m_address.Text() + "/" + (m_token.empty() ? "" : "?token=" + m_token);
    }

    void Stop() override {
        if (!m_thread.joinable()) {
            return;
        }
        m_view.End();
        const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
        while (!m_view.Sent() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_view.Close();
        m_server.stop();
        m_thread.join();
    }

  private:
    void Stream(httplib::Response& response) {
        std::shared_ptr<LiveView::Client> client = m_view.Connect();
        if (!client) {
            response.status = 503;
            response.set_content("503: too many live views are open at once\n",
                                 "text/plain; charset=utf-8");
            return;
        }
        response.set_header("X-Accel-Buffering", "no");
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, client](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0) {
                    std::this_thread::sleep_for(kGather);
                }
                std::string chunk;
                if (!m_view.Next(*client, chunk, std::chrono::steady_clock::now() + kKeepAlive)) {
                    sink.done();
                    return true;
                }
                if (chunk.empty()) {
                    chunk = ": still here\n\n";
                }
                return sink.write(chunk.data(), chunk.size());
            },
            [this, client](bool) { m_view.Disconnect(client); });
    }

    LiveView& m_view;
    ServeAddress m_address;
    const std::string m_token;
    const std::string m_page;
    httplib::Server m_server;
    std::thread m_thread;
};

}  // namespace

Result<std::unique_ptr<LiveServer>> LiveServer::Start(LiveView& view, const ServeAddress& address,
                                                      std::string token) {
    auto server = std::make_unique<HttpLiveServer>(view, address, std::move(token));
    if (Result<void> bound = server->Bind(); !bound) {
        return bound.Failure();
    }
    return std::unique_ptr<LiveServer>(std::move(server));
}

}  // namespace quintor::match
