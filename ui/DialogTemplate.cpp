#include "ui/DialogTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "game/Version.h"
#include "res/Resources.h"
#include "ui/TemplateStyle.h"

namespace {

using K = ControlKind;
constexpr unsigned D = kStyleDisabled;
constexpr unsigned G = kStyleGroup;
constexpr unsigned T = kStyleTabStop;

// Template 102, controls in tab order.
constexpr ControlTemplate kMainControls[] = {
    {1013, K::GroupBox, "Hráč 1 (X)", 5, 5, 115, 60, 0},
    {1011, K::AutoCheckBox, "&začíná", 75, 15, 40, 8, T},
    {1000, K::AutoRadioButton, "Č&lověk", 10, 20, 38, 10, G | T},
    {1001, K::AutoRadioButton, "&Umělá inteligence", 10, 30, 72, 10, 0},
    {1002, K::DropDownCombo, "", 10, 47, 105, 80, T},
    {1003, K::PushButton, "n&ajdi...", 85, 29, 30, 12, D | G | T},
    {1014, K::GroupBox, "Hráč 2 (O)", 5, 70, 115, 60, 0},
    {1012, K::AutoCheckBox, "začí&ná", 75, 80, 40, 8, T},
    {1004, K::AutoRadioButton, "Čl&ověk:", 10, 85, 40, 10, G | T},
    {1005, K::AutoRadioButton, "U&mělá inteligence", 10, 95, 72, 10, 0},
    {1006, K::DropDownCombo, "", 10, 112, 105, 80, T},
    {1007, K::PushButton, "naj&di...", 85, 94, 30, 12, D | G | T},
    {1008, K::AutoCheckBox, "&Hrát po jednom tahu", 5, 135, 80, 10, D | T},
    {1009, K::PushButton, "Nová &hra", 5, 150, 55, 14, T},
    {1010, K::PushButton, "&Pokračuj", 65, 150, 55, 14, D | T},
};

// Template 100. The second text line is free text.
constexpr ControlTemplate kAboutControls[] = {
    {kIdStatic, K::StaticIcon, "", 11, 17, 20, 20, 0},
    {kIdStatic, K::StaticText, kQuintorVersionLine, 40, 10, 119, 8, 0},
    {kIdStatic, K::StaticText, "Rozhodčí piškvorek 20 × 20", 40, 25, 119, 8, 0},
    {kIdOk, K::DefPushButton, "OK", 178, 7, 50, 14, G | T},
};

constexpr DialogTemplate kMainDialog{"Quintor", 127, 170, kMainControls};
constexpr DialogTemplate kAboutBox{"About Quintor", 235, 55, kAboutControls};

QWidget* CreateControl(const ControlTemplate& c, QWidget& parent) {
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
        case K::GroupBox:
            return new QGroupBox(text, &parent);
        case K::AutoCheckBox:
            return new QCheckBox(text, &parent);
        case K::AutoRadioButton:
            return new QRadioButton(text, &parent);
        case K::DropDownCombo: {
            auto* combo = new QComboBox(&parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            return combo;
        }
        case K::PushButton:
            return new QPushButton(text, &parent);
        case K::DefPushButton: {
            auto* button = new QPushButton(text, &parent);
            button->setDefault(true);
            return button;
        }
        case K::StaticText: {
            auto* label = new QLabel(&parent);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            return label;
        }
        case K::StaticIcon: {
            auto* label = new QLabel(&parent);
            label->setPixmap(AppIcon().pixmap(32, 32));
            return label;
        }
    }
    return nullptr;
}

Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& c) {
    if (c.kind == K::GroupBox || c.kind == K::StaticText || c.kind == K::StaticIcon) {
        return Qt::NoFocus;
    }
    return (c.style & kStyleTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
}

// The combo box's template height is that of its dropped-down list; the closed box is as high as
// its font needs.
QRect GeometryOf(const ControlTemplate& c, const QWidget& control) {
    QRect r = DialogTemplate::ToPixels(c);
    if (c.kind == K::DropDownCombo) {
        r.setHeight(control.sizeHint().height());
    } else if (c.kind == K::StaticIcon) {
        r.setSize({32, 32});
    }
    return r;
}

}  // namespace

QRect DialogTemplate::ToPixels(const ControlTemplate& c) {
    return {HorzToPx(c.x), VertToPx(c.y), HorzToPx(c.cx), VertToPx(c.cy)};
}

std::map<int, QWidget*> DialogTemplate::CreateControls(QWidget& dialog) const {
    dialog.setFont(QFont(QString::fromLatin1(kFontFamily), kFontPointSize));
    dialog.setWindowTitle(QString::fromUtf8(caption));
    std::map<int, QWidget*> byId;
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& c : controls) {
        QWidget* control = CreateControl(c, dialog);
        if ((c.style & kStyleGroup) != 0) {
            radios = nullptr;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            if (radios == nullptr) {
                radios = new QButtonGroup(&dialog);
            }
            radios->addButton(radio);
        }
        control->setStyle(TemplateStyle::Instance());
        control->setGeometry(GeometryOf(c, *control));
        control->setFocusPolicy(FocusPolicyOf(c));
        control->setEnabled((c.style & kStyleDisabled) == 0);
        if (c.id != kIdStatic) {
            control->setObjectName(QString::number(c.id));
            byId[c.id] = control;
        }
    }
    return byId;
}

std::vector<int> DialogTemplate::RadioGroup(int firstId) const {
    std::vector<int> ids;
    bool inGroup = false;
    for (const ControlTemplate& c : controls) {
        if (inGroup && (c.style & kStyleGroup) != 0) {
            break;
        }
        inGroup = inGroup || c.id == firstId;
        if (inGroup && c.kind == K::AutoRadioButton) {
            ids.push_back(c.id);
        }
    }
    if (!ids.empty() && ids.front() != firstId) {
        ids.clear();
    }
    return ids;
}

const DialogTemplate& MainDialogTemplate() {
    return kMainDialog;
}

const DialogTemplate& AboutBoxTemplate() {
    return kAboutBox;
}
