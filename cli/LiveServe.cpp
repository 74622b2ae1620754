/*
 * Puts a live web view on a run or a watch. The option table fills a ServeOptions,
 * CheckServeOptions judges the options together once all are read, and LiveServe::Start then makes
 * the view and the server that shows it. Follow ties a report to the view: each new page is pushed
 * through a callback, and with a guard a thread also makes pages that have fallen behind.
 */
#include "cli/LiveServe.h"

#include <chrono>
#include <condition_variable>

#include "cmdline/Escape.h"

namespace quintor::cli {

using namespace quintor::match;

namespace {

constexpr const char* kProgram = "quintor-match";
constexpr const char* kRandomToken = "random";
// How often a report that is behind is looked at.
constexpr auto kCatchUpEvery = std::chrono::milliseconds(250);

}  // namespace

// The setters keep a reference to `serve`, so it must outlive the table and whatever parser uses
// it.
std::vector<cmdline::OptionParser::Option> ServeOptionTable(ServeOptions& serve, bool messages) {
    std::vector<cmdline::OptionParser::Option> table = {
        {"serve", '\0', true,
         [&serve](const std::string& value) -> quintor::Result<void> {
             quintor::Result<ServeAddress> address = ParseServeAddress(value);
             if (!address) {
                 return address.Failure();
             }
             serve.address = *address;
             return quintor::Success();
         }},
        {"serve-token", '\0', true,
         [&serve](const std::string& value) -> quintor::Result<void> {
             // The word "random" skips the check because it is no token itself: Start replaces it
             // with a new one.
             if (value != kRandomToken) {
                 if (quintor::Result<void> checked = CheckServeToken(value); !checked) {
                     return checked;
                 }
             }
             serve.token = value;
             return quintor::Success();
         }},
    };
    if (messages) {
        table.push_back(
            {"serve-messages", '\0', false, cmdline::OptionParser::Flag(serve.messages)});
    }
    return table;
}

std::string CheckServeOptions(const ServeOptions& serve) {
    // Without an address the other two options have nothing to act on, so they are refused, not
    // ignored.
    if (!serve.address) {
        return !serve.token.empty() ? "--serve-token needs --serve ADDR:PORT"
               : serve.messages     ? "--serve-messages needs --serve ADDR:PORT"
                                    : "";
    }
    if (!serve.address->Loopback() && serve.token.empty()) {
        return "--serve " + serve.address->Text() +
               " is open to other machines: give it --serve-token TOKEN (or --serve-token "
               "random), which every request must then carry";
    }
    return {};
}

quintor::Result<std::unique_ptr<LiveServe>> LiveServe::Start(const ServeOptions& serve,
                                                             LiveView::Mode mode,
                                                             const std::string& title,
                                                             std::ostream& err) {
    std::unique_ptr<LiveServe> live(new LiveServe);
    live->m_view = std::make_unique<LiveView>(mode, title, LiveView::Limits{});
    LiveView& view = *live->m_view;
    const std::string token = serve.token == kRandomToken ? NewServeToken() : serve.token;
    quintor::Result<std::unique_ptr<LiveServer>> server =
        LiveServer::Start(view, *serve.address, token);
    if (!server) {
        return quintor::Fail(std::string(kProgram) + ": " +
                             cmdline::Escape::Printable(server.Message()) + "\n");
    }
    live->m_server = std::move(*server);
    err << kProgram << ": live view at " << live->m_server->Url()
        << (serve.address->Loopback() ? "" : " (open to other machines: keep the token secret)")
        << "\n"
        << std::flush;
    return live;
}

void LiveServe::Follow(LiveReport& report, std::mutex* guard) {
    m_report = &report;
    if (guard != nullptr) {
        m_catchUp = std::jthread([&report, guard](std::stop_token stop) {
            // This mutex guards no data; the wait needs one to sleep on. As the predicate is false
            // each time, the wait ends after 250 ms or at once when a stop is requested, so the
            // destructor need not sit out the interval.
            std::mutex sleep;
            std::condition_variable_any woken;
            std::unique_lock asleep(sleep);
            for (;;) {
                woken.wait_for(asleep, stop, kCatchUpEvery, [] { return false; });
                if (stop.stop_requested()) {
                    return;
                }
                // Taken only after the sleep, so that whoever feeds the report is held up just
                // while a page is made.
                std::lock_guard fed(*guard);
                report.WriteIfBehind();
            }
        });
    }
    LiveView& view = *m_view;
    view.PublishReport(report.Report().Html(), report.Report().Games());
    report.PublishTo([&view, &report](const std::string& html) {
        view.PublishReport(html, report.Report().Games());
    });
}

std::string RunTitle(const std::vector<std::string>& engines) {
    return engines.size() == 2 ? engines[0] + " vs " + engines[1]
                               : std::to_string(engines.size()) + " engines";
}

// The order matters. The thread uses the report, so it is joined first; the report's callback
// refers to the view, so it is taken away while the view exists; the server shows the view, so it
// stops before the members are destroyed.
LiveServe::~LiveServe() {
    if (m_catchUp.joinable()) {
        m_catchUp.request_stop();
        m_catchUp.join();
    }
    if (m_report != nullptr) {
        m_report->PublishTo(nullptr);
    }
    if (m_server) {
        m_server->Stop();
    }
}

}  // namespace quintor::cli
