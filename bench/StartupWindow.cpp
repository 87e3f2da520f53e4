// The editor's start as its program entry does it, `vrok PATH` included, ended at the window's first paint.
#include <QApplication>
#include <QIcon>

#include <exception>
#include <memory>

#include "FirstPaint.h"
#include "app/NativePlatform.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"

int main(int argc, char* argv[])
{
    // Taken before QApplication is built, so the "app" step includes Qt's own start-up.
    vrok::bench::markMainEntered();
    QApplication application(argc, argv);
    vrok::bench::markStep("app");
    vrok::SetApplicationTitle(vrok::ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    try {
        const QStringList arguments = QCoreApplication::arguments();
        const std::string path = arguments.size() > 1 ? arguments[1].toStdString() : std::string();
        // An empty path is passed when the program was started with no argument after its name.
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform(path));
        vrok::bench::markStep("form");
        QApplication::setWindowIcon(form->windowIcon());
        // The first-paint hook is set before show(), so the window's first paint cannot happen
        // unwatched.
        vrok::bench::quitAtFirstPaint(form.get());
        form->show();
        vrok::bench::markStep("shown");
        QApplication::exec();
    } catch (const std::exception& error) {
        // Anything thrown while building the form or running the loop ends up here, shown with no
        // parent window, and main still returns 0.
        vrok::ShowErrorBox(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
