#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/Result.h"
#include "cmdline/OptionParser.h"
#include "match/live/LiveServer.h"
#include "match/live/LiveView.h"
#include "match/report/LiveReport.h"

namespace quintor::cli {

// --serve ADDR:PORT, --serve-token TOKEN and --serve-messages, of a run and of "watch".
struct ServeOptions {
    std::optional<quintor::match::ServeAddress> address;  // nothing: no live view
    std::string token;      // empty: none; "random": one made at the start
    bool messages = false;  // the engines' MESSAGE lines are shown (a run only)
};

// The rows of the option table; `messages` adds --serve-messages.
std::vector<cmdline::OptionParser::Option> ServeOptionTable(ServeOptions& serve, bool messages);
// The rule of the token: an address beyond this machine needs one. Empty when all is well, else
// the mistake in one line.
std::string CheckServeOptions(const ServeOptions& serve);

// "A vs B", or "N engines": what a run's view is headed with.
std::string RunTitle(const std::vector<std::string>& engines);

// The live view of a run or a watch while it lasts: the view, its web server, and the report's
// pages published to it. Stopped when destroyed.
class LiveServe {
  public:
    // Binds the address and starts serving a view headed `title`; prints the address to open
    // (with the token) on `err`. Fails with the text for standard error, line end included.
    // @pre serve.address
    static quintor::Result<std::unique_ptr<LiveServe>> Start(const ServeOptions& serve,
                                                             quintor::match::LiveView::Mode mode,
                                                             const std::string& title,
                                                             std::ostream& err);
    // The view shows `report`'s page now and every page it makes from now on. With `guard`
    // (which whoever feeds the report holds meanwhile), a page behind by some games is made
    // within a second of them even when no game follows: the games of a run often end together.
    // @pre `report` (and `guard`) outlive this
    void Follow(quintor::match::LiveReport& report, std::mutex* guard = nullptr);
    ~LiveServe();

    quintor::match::LiveView& View() { return *m_view; }

  private:
    LiveServe() = default;

    quintor::match::LiveReport* m_report = nullptr;
    std::unique_ptr<quintor::match::LiveView> m_view;
    std::unique_ptr<quintor::match::LiveServer> m_server;
    std::jthread m_catchUp;  // with a guard: makes the page that is behind
};

}  // namespace quintor::cli
