/*
 * Turns a table of control descriptions into live Qt widgets. CreateControls first gives the
 * dialog its font and caption, then for each entry makes the widget, joins radio buttons into
 * groups and applies style, place, focus and enabled state. The dialog owns the widgets; the
 * returned map only points to them. The three functions at the end each build their template on
 * first use and share it from then on.
 */
#include "ui/DialogTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "res/Resources.h"
#include "ui/TemplateStyle.h"

namespace quintor::ui {

namespace {

using K = ControlKind;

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
            // The user may type a name that is not in the list; NoInsert keeps Enter from adding
            // it as a new entry.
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
            // Set so that QLabel does not guess the format and read a text that looks like HTML as
            // markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            return label;
        }
        case K::StaticIcon: {
            auto* label = new QLabel(&parent);
            label->setPixmap(res::AppIcon().pixmap(32, 32));
            return label;
        }
        case K::NumberEdit:
            return new QSpinBox(&parent);
    }
    return nullptr;
}

Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& c) {
    if (c.kind == K::GroupBox || c.kind == K::StaticText || c.kind == K::StaticIcon) {
        return Qt::NoFocus;
    }
    // A control without the tab stop style is skipped by Tab but still takes the focus on a click.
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

// Position and size are each rounded to the nearest pixel: 7 units across give (7 * 6 + 2) / 4 =
// 11, and 14 units down give (14 * 13 + 4) / 8 = 23.
QRect DialogTemplate::ToPixels(const ControlTemplate& c) {
    return {HorzToPx(c.x), VertToPx(c.y), HorzToPx(c.cx), VertToPx(c.cy)};
}

std::map<int, QWidget*> DialogTemplate::CreateControls(QWidget& dialog) const {
    // The font goes first because the children inherit it, and the combo box height in GeometryOf
    // comes from a size hint that depends on it.
    dialog.setFont(QFont(QString::fromLatin1(kFontFamily), kFontPointSize));
    dialog.setWindowTitle(QString::fromUtf8(m_layout.caption));
    std::map<int, QWidget*> byId;
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& c : m_layout.controls) {
        QWidget* control = CreateControl(c, dialog);
        // A control of any kind with the group style ends the current radio group; the next radio
        // button then opens a new QButtonGroup. Without these groups Qt would make all radio
        // buttons of the dialog exclude one another, as they share one parent.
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

const DialogTemplate& MainDialogTemplate() {
    // The template keeps only a reference to its layout, so the layout has to live as long as this
    // static does.
    static const DialogTemplate main{MainDialogLayout()};
    return main;
}

const DialogTemplate& AboutBoxTemplate() {
    static const DialogTemplate about{AboutBoxLayout()};
    return about;
}

const DialogTemplate& MoveTimeBoxTemplate() {
    static const DialogTemplate moveTime{MoveTimeBoxLayout()};
    return moveTime;
}

}  // namespace quintor::ui
