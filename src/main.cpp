// The editor's program entry: one window, no command-line options, exit code 0 whatever happens.
#include <QApplication>
#include <QIcon>

#include <exception>
#include <memory>

#include "window/MessageBoxes.h"
#include "window/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    vrok::SetApplicationTitle(vrok::ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    try {
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform());
        QApplication::setWindowIcon(form->windowIcon());
        form->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
