#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <vector>

#include "ui/shared/DialogLayout.h"

class QWidget;

namespace quintor::ui {

// A dialog of the layout table (ui/shared/DialogLayout.h) made of Qt widgets, with its dialog units
// turned into pixels with the base units of the dialog font ("DejaVu Sans Condensed" 8 pt, whose
// base units are 6 x 13, those of the classic 8 pt dialog font).
class DialogTemplate {
  public:
    explicit constexpr DialogTemplate(const DialogLayout& layout) : m_layout(layout) {}

    static constexpr int kBaseUnitX = 6;
    static constexpr int kBaseUnitY = 13;
    static constexpr const char* kFontFamily = "DejaVu Sans Condensed";
    static constexpr int kFontPointSize = 8;

    static constexpr int HorzToPx(int dlu) { return (dlu * kBaseUnitX + 2) / 4; }
    static constexpr int VertToPx(int dlu) { return (dlu * kBaseUnitY + 4) / 8; }
    static QRect ToPixels(const ControlTemplate& c);
    QSize ClientSize() const { return {HorzToPx(m_layout.cx), VertToPx(m_layout.cy)}; }

    // Creates the controls as children of `dialog` in tab order (the dialog gets the template's
    // font and caption) and returns them by id; controls with kIdStatic are created but not
    // returned. Each control's objectName is its id in decimal. The automatic radio buttons of a
    // group are mutually exclusive, and only they.
    std::map<int, QWidget*> CreateControls(QWidget& dialog) const;

    // The radio buttons of the group that starts with control `firstId` (DialogLayout::RadioGroup).
    std::vector<int> RadioGroup(int firstId) const { return m_layout.RadioGroup(firstId); }

  private:
    const DialogLayout& m_layout;
};

// The main dialog (template 102), the About box (template 100) and the time-per-move box
// (template 103).
const DialogTemplate& MainDialogTemplate();
const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& MoveTimeBoxTemplate();

}  // namespace quintor::ui
