// The floor for the editor's start: an empty Qt window of the editor's size, scaled the same way.
// With the argument --label it also shows one line of text, which is what loading the fonts costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cmath>
#include <cstring>

#include "FirstPaint.h"

int main(int argc, char* argv[])
{
    vrok::bench::markMainEntered();
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication application(argc, argv);
    vrok::bench::markStep("app");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vrok"));
    // The editor's client area is 541 x 365 at 120 dpi.
    const double scale = window.logicalDpiY() / 120.0;
    window.setFixedSize(static_cast<int>(std::lround(541 * scale)), static_cast<int>(std::lround(365 * scale)));
    if (withLabel)
        (new QLabel(QStringLiteral("Slot"), &window))->move(8, 8);
    vrok::bench::markStep("form");
    vrok::bench::quitAtFirstPaint(&window);
    window.show();
    vrok::bench::markStep("shown");
    QApplication::exec();
    return 0;
}
