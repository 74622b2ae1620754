#pragma once

#include <QDialog>

class QSpinBox;

namespace quintor::ui {

// The time-per-move box (template 103): the seconds a line engine may think for one move, 1 to
// 30, with OK and "Zrušit". OK takes the number shown; "Zrušit" and Esc keep the old one.
class CMoveTimeBox : public QDialog {
    Q_OBJECT
  public:
    CMoveTimeBox(int seconds, QWidget* parent = nullptr);

    // The number in the box.
    int Seconds() const;
    QSpinBox* SecondsBox() const { return m_seconds; }

  private:
    QSpinBox* m_seconds = nullptr;  // owned by the dialog as its child
};

}  // namespace quintor::ui
