/*
 * Builds the About box from its dialog template at the template's fixed size and lets OK close it
 * through accept().
 */
#include "ui/AboutBox.h"

#include <QPushButton>

#include "res/Resources.h"
#include "ui/DialogTemplate.h"

namespace quintor::ui {

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogTemplate& tmpl = AboutBoxTemplate();
    const auto controls = tmpl.CreateControls(*this);
    setFixedSize(tmpl.ClientSize());
    setWindowIcon(res::AppIcon());
    // at() throws when the template has no kIdOk; the cast only covers a control that is not a
    // QPushButton.
    if (auto* ok = qobject_cast<QPushButton*>(controls.at(kIdOk))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
}

}  // namespace quintor::ui
