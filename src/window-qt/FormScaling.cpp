#include "window-qt/FormScaling.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vrok {

namespace {

constexpr double kDesignDpi = 120.0;
constexpr int kDesignFontPixels = 13; // "MS Sans Serif" 8 points at 120 dpi
constexpr int kDesignLabelHeight = 16;
constexpr int kDesignLabelGap = 3;   // at least, between a label and the control after it
constexpr int kDesignLeftGap = 10;   // at most, kept between a moved label and the control before it
constexpr int kDesignEdgeMargin = 4; // between the right-most control and the form's edge

// The design's font where it is installed, else the first of its stand-ins that is. Naming an installed family
// spares each text Qt's search through the substitutes.
QString designFontFamily()
{
    static const QString families[] = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                       QStringLiteral("Arial")};
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    QFont::insertSubstitutions(families[0], {families[1], families[2]});
    return families[0];
}

} // namespace

double SetDesignFont(QWidget& form)
{
    const double scale = form.logicalDpiY() / kDesignDpi;
    QFont font(designFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(kDesignFontPixels, scale));
    form.setFont(font);
    return scale;
}

int Scaled(int value, double scale)
{
    return static_cast<int>(std::lround(value * scale));
}

void ScaleControls(QWidget& form, double scale)
{
    for (QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect design = child->geometry();
        child->setGeometry(Scaled(design.x(), scale), Scaled(design.y(), scale), Scaled(design.width(), scale),
                           Scaled(design.height(), scale));
    }
}

void SizeLabel(QLabel& label, double scale)
{
    label.adjustSize();
    label.resize(label.width(), std::max(label.height(), Scaled(kDesignLabelHeight, scale)));
}

void FitLabelInRow(QWidget& form, QLabel& label, double scale)
{
    const QRect place = label.geometry();
    const auto inRow = [&place](const QRect& other) {
        return other.top() < place.bottom() && other.bottom() > place.top();
    };
    int end = form.width() - Scaled(kDesignEdgeMargin, scale); // the first pixel the label may not take
    QWidget* left = nullptr;
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect rect = other->geometry();
        if (other == &label || other->isWindow() || !inRow(rect))
            continue;
        if (rect.left() >= place.left())
            end = std::min(end, rect.left() - Scaled(kDesignLabelGap, scale));
        else if (!left || rect.left() > left->x())
            left = other;
    }
    if (place.left() + place.width() <= end)
        return;
    // The control on the left keeps the design's gap to the label, up to the dialog's 10.
    const int gap = left ? std::min(place.left() - (left->x() + left->width()), Scaled(kDesignLeftGap, scale)) : 0;
    label.move(end - place.width(), place.top());
    if (left && left->x() + left->width() > label.x() - gap)
        left->resize(label.x() - gap - left->x(), left->height());
}

} // namespace vrok
