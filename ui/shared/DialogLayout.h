#pragma once

#include <span>
#include <vector>

#include "ui/shared/ControlIds.h"

namespace quintor::ui {

// The program's two dialogs laid out in dialog units, the way they are designed: one table for
// both windows. The Qt window creates its controls from it (ui/DialogTemplate); the Windows
// window's resource script (ui/win32/quintor.rc) is checked against it by a test.
enum class ControlKind {
    GroupBox,
    AutoCheckBox,
    AutoRadioButton,
    DropDownCombo,  // an editable combo box whose list the program never fills
    PushButton,
    DefPushButton,
    StaticText,  // plain text, ampersands shown as they are
    StaticIcon,  // the program icon at its own 32 x 32 size
    NumberEdit,  // a box for a whole number
};

// Control styles, combined with |.
inline constexpr unsigned kStyleDisabled = 1;
inline constexpr unsigned kStyleGroup = 2;    // starts a group (radio buttons, navigation)
inline constexpr unsigned kStyleTabStop = 4;  // reached by Tab

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    unsigned style;
};

struct DialogLayout {
    const char* caption;  // UTF-8
    int cx, cy;           // client size in dialog units
    std::span<const ControlTemplate> controls;

    // The radio buttons of the group that starts with control `firstId`, in tab order: from
    // `firstId` to the next control that starts a group. Empty if `firstId` is not a radio button.
    std::vector<int> RadioGroup(int firstId) const;
};

// The main dialog (kIdMainDialog), the About box (kIdAboutBox) and the time-per-move box
// (kIdMoveTimeBox), controls in tab order.
const DialogLayout& MainDialogLayout();
const DialogLayout& AboutBoxLayout();
const DialogLayout& MoveTimeBoxLayout();

}  // namespace quintor::ui
