#pragma once

#include <QDialog>

namespace quintor::ui {

// The About box (template 100): the program icon, its name and version, one more line, and OK.
// OK or Esc close it.
class CAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutBox(QWidget* parent = nullptr);
};

}  // namespace quintor::ui
