#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal dialog of type T: as soon as one is the active modal widget and visible,
// `answer` runs on it once. Call it before the code that opens the dialog. A watchdog ends any
// modal dialog still open after `timeoutMs` (with done(Rejected), so no further question comes
// up), so a broken test fails instead of hanging.
template <class T>
void AnswerModal(std::function<void(T*)> answer, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal); dialog != nullptr && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (auto* stuck = qobject_cast<QDialog*>(modal)) {
                stuck->done(QDialog::Rejected);
            }
        }
    });
    timer->start(10);
}
