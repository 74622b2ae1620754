#include "ui/PaintPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace quintor::ui {

namespace {

// Takes input and close events away while installed, and posts them again when asked. The
// window system's own input and close requests stay in its queue anyway (ExcludeUserInputEvents);
// this catches the ones already posted to Qt's queue.
class HoldBack : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!event->isInputEvent() && event->type() != QEvent::Close) {
            return false;
        }
        m_held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

    void PostAgain() {
        for (auto& [receiver, event] : m_held) {
            if (receiver != nullptr) {
                QCoreApplication::postEvent(receiver, event.release());
            }
        }
        m_held.clear();
    }

  private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

}  // namespace

struct PaintPump::HeldInput::Held {
    HoldBack events;
};

PaintPump::HeldInput::HeldInput() : m_held(std::make_unique<Held>()) {
    // Everything queued is handled now, with the input and close events caught on the way.
    QCoreApplication::instance()->installEventFilter(&m_held->events);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&m_held->events);
}

PaintPump::HeldInput::~HeldInput() {
    m_held->events.PostAgain();
}

void PaintPump::Run() {
    HoldBack hold;
    QCoreApplication::instance()->installEventFilter(&hold);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&hold);
    hold.PostAgain();
}

}  // namespace quintor::ui
