#include "ui/TemplateStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace quintor::ui {

namespace {

// The classic dialogs' check box and radio indicator, and the gap before its text, in pixels at
// 96 dpi (the templates' 8-dialog-unit check box is 13 pixels high).
constexpr int kIndicatorPx = 13;
constexpr int kLabelSpacingPx = 4;
// The title starts this far right of the frame's left edge, so the frame's corner shows.
constexpr int kTitleIndentPx = 6;
constexpr qreal kFrameRadiusPx = 2;

}  // namespace

TemplateStyle* TemplateStyle::Instance() {
    static QPointer<TemplateStyle> instance;
    if (instance == nullptr) {
        instance = new TemplateStyle;
        instance->setParent(qApp);  // goes with the application object
    }
    return instance;
}

int TemplateStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return kIndicatorPx;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return kLabelSpacingPx;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect TemplateStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl sub, const QWidget* widget) const {
    const QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    return control == CC_GroupBox && sub == SC_GroupBoxLabel ? rect.translated(kTitleIndentPx, 0)
                                                             : rect;
}

// A group box's frame: its top line through the middle of the title (whose rectangle the base
// style keeps clear of the line), where the base style would draw it below the title.
void TemplateStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRectF frame = QRectF(option->rect.adjusted(0, option->fontMetrics.height() / 2, 0, 0))
                             .adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, kFrameRadiusPx, kFrameRadiusPx);
    painter->restore();
}

}  // namespace quintor::ui
