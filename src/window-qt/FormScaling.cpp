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

} // namespace vrok
