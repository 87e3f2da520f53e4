// The editor's program entry: one window, an optional path to the game, exit code 0 whatever happens.
#include <QApplication>
#include <QIcon>

#include <exception>
#include <memory>

#include "app/NativePlatform.h"
#include "window-qt/Language.h"
#include "window-qt/MessageBoxes.h"
#include "window-qt/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    vrok::SetApplicationTitle(vrok::ApplicationTitleFor(QCoreApplication::applicationFilePath()));
    // `vrok [--language cs|en] [PATH]`: PATH the game folder, or any folder or file inside it. Its bytes as they are,
    // for a folder name need not be UTF-8 (one unzipped from a Czech Windows archive is code page 1250); the
    // application has taken its own options out of argv.
    const vrok::WindowArguments arguments = vrok::StartInLanguage(argc, argv);
    try {
        auto form = std::make_unique<TMainForm>(vrok::NativePlatform(arguments.path));
        QApplication::setWindowIcon(form->windowIcon());
        form->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        vrok::ShowErrorBox(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
