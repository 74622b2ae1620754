#pragma once

#include <QProxyStyle>

namespace quintor::ui {

// The application's style with the proportions the dialog templates were designed for: check box
// and radio indicators of 13 pixels with 4 pixels before their text, as in the classic dialogs
// whose rectangles the templates keep, and a group box whose frame line runs through the middle of
// its title instead of below it. So every text fits its template rectangle, and a check box placed
// just under a group's title stays whole and clear of the frame.
class TemplateStyle : public QProxyStyle {
  public:
    // The one instance, owned by the application object (made at the first call).
    static TemplateStyle* Instance();

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

  private:
    TemplateStyle() = default;
};

}  // namespace quintor::ui
