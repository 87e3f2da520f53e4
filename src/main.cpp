// The editor's program entry: one window, an optional path to the game, exit code 0 whatever happens.
#include <QApplication>
#include <QIcon>

#include <exception>
#include <memory>

#include "app/NativePlatform.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    vrok::SetApplicationTitle(vrok::ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    try {
        // `vrok PATH`: the game folder, or any folder or file inside it.
        const QStringList arguments = QCoreApplication::arguments();
        const std::string path = arguments.size() > 1 ? arguments[1].toStdString() : std::string();
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform(path));
        QApplication::setWindowIcon(form->windowIcon());
        form->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
