/*
 * Feeds finished games to the report and limits how often the page is rebuilt; the publisher and
 * the file get the same HTML, and a failed file write counts as a write for the timing too.
 */
#include "match/report/LiveReport.h"

#include "match/report/AtomicFile.h"

namespace quintor::match {

LiveReport::LiveReport(std::string path, const ScheduleTag& tag, int plannedGames,
                       const Tally& tally, HtmlReport::Settings settings,
                       std::function<void(const std::string&)> warn, Clock clock)
    : m_path(std::move(path)),
      m_report(tag, plannedGames, tally, std::move(settings)),
      m_warn(std::move(warn)),
      m_clock(std::move(clock)) {}

Result<void> LiveReport::Finished(const GameRecord& record) {
    m_report.Add(record);
    m_behind = true;
    WriteIfBehind();
    return Success();  // a page that cannot be written does not stop the run
}

void LiveReport::WriteIfBehind() {
    // With the last write at 10.0 s, a game at 10.4 s only leaves m_behind set; a call at 11.0 s
    // writes it.
    if (m_behind && (!m_everWritten || m_clock() - m_written >= kInterval)) {
        Write();
    }
}

void LiveReport::Write() {
    const std::string html = m_report.Html();
    if (m_publish) {
        m_publish(html);
    }
    if (!m_path.empty()) {
        const Result<void> written = AtomicFile::Replace(m_path, html);
        // m_failed still holds the previous outcome here, so it must be updated after this test.
        if (!written && !m_failed) {
            m_warn(written.Message());
        }
        m_failed = !written;
    }
    m_everWritten = true;
    m_behind = false;
    // Read after the work, so the interval runs from the end of a slow write.
    m_written = m_clock();
}

}  // namespace quintor::match
