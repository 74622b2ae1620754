/*
 * Builds the time-per-move box from its template and ties its two buttons to accept() and
 * reject(). The box changes no setting itself: the caller passes in the current seconds, runs it
 * and reads Seconds() after an accept.
 */
#include "ui/MoveTimeBox.h"

#include <QPushButton>
#include <QSpinBox>

#include "res/Resources.h"
#include "ui/DialogTemplate.h"
#include "ui/shared/MoveTime.h"

namespace quintor::ui {

CMoveTimeBox::CMoveTimeBox(int seconds, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogTemplate& tmpl = MoveTimeBoxTemplate();
    const auto controls = tmpl.CreateControls(*this);
    setFixedSize(tmpl.ClientSize());
    setWindowIcon(res::AppIcon());
    m_seconds = qobject_cast<QSpinBox*>(controls.at(kIdMoveSeconds));
    m_seconds->setRange(kMoveSecondsMin, kMoveSecondsMax);
    m_seconds->setValue(ValidMoveSeconds(seconds));
    // With the number selected and focused, the first digit typed replaces it.
    m_seconds->selectAll();
    m_seconds->setFocus();
    connect(qobject_cast<QPushButton*>(controls.at(kIdOk)), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(qobject_cast<QPushButton*>(controls.at(kIdCancel)), &QPushButton::clicked, this,
            &QDialog::reject);
}

int CMoveTimeBox::Seconds() const {
    return m_seconds->value();
}

}  // namespace quintor::ui
