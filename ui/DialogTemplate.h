#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <span>
#include <vector>

class QWidget;

// A dialog laid out in dialog units, the way the program's two dialogs are designed, and its
// conversion to pixels with the base units of the dialog font ("DejaVu Sans Condensed" 8 pt, whose
// base units are 6 x 13, those of the classic 8 pt dialog font).
enum class ControlKind {
    GroupBox,
    AutoCheckBox,
    AutoRadioButton,
    DropDownCombo,  // an editable combo box whose list the program never fills
    PushButton,
    DefPushButton,
    StaticText,  // plain text, ampersands shown as they are
    StaticIcon,  // the program icon at its own 32 x 32 size
};

// Control styles, combined with |.
inline constexpr unsigned kStyleDisabled = 1;
inline constexpr unsigned kStyleGroup = 2;    // starts a group (radio buttons, navigation)
inline constexpr unsigned kStyleTabStop = 4;  // reached by Tab

inline constexpr int kIdOk = 1;       // the OK button's identity
inline constexpr int kIdStatic = -1;  // a control nobody looks up

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    unsigned style;
};

struct DialogTemplate {
    const char* caption;  // UTF-8
    int cx, cy;           // client size in dialog units
    std::span<const ControlTemplate> controls;

    static constexpr int kBaseUnitX = 6;
    static constexpr int kBaseUnitY = 13;
    static constexpr const char* kFontFamily = "DejaVu Sans Condensed";
    static constexpr int kFontPointSize = 8;

    static constexpr int HorzToPx(int dlu) { return (dlu * kBaseUnitX + 2) / 4; }
    static constexpr int VertToPx(int dlu) { return (dlu * kBaseUnitY + 4) / 8; }
    static QRect ToPixels(const ControlTemplate& c);
    QSize ClientSize() const { return {HorzToPx(cx), VertToPx(cy)}; }

    // Creates the controls as children of `dialog` in tab order (the dialog gets the template's
    // font and caption) and returns them by id; controls with kIdStatic are created but not
    // returned. Each control's objectName is its id in decimal. The automatic radio buttons of a
    // group are mutually exclusive, and only they.
    std::map<int, QWidget*> CreateControls(QWidget& dialog) const;

    // The radio buttons of the group that starts with control `firstId`, in tab order: from
    // `firstId` to the next control that starts a group. Empty if `firstId` is not a radio button.
    std::vector<int> RadioGroup(int firstId) const;
};

// The main dialog (template 102) and the About box (template 100).
const DialogTemplate& MainDialogTemplate();
const DialogTemplate& AboutBoxTemplate();
