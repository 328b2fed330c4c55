// Stands in for users.so beside a copy of the program, so that a test can
// start the real program without anybody typing a password. It answers the
// login at once ($VARKELL_FAKE_USERS_RESULT, default 1, with the level of
// $VARKELL_FAKE_USERS_LEVEL, default 2), logs what the main window looks
// like at that moment, when the splash window shows and goes and every
// message box the program shows (which it answers with its default button),
// and closes the main window shortly after an accepted login. With
// $VARKELL_FAKE_USERS_PROBE_IMAGES set it first asks Qt for every image
// format it can read, which makes Qt load every image-format plug-in it
// would take, and logs that it did.

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "host/tests/fakes/fake_log.h"
#include "interfaces/users.h"

namespace {

int environmentNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

// A message box as one log line: its caption and its text, lines joined by " | ".
std::string messageLine(const QMessageBox& box) {
    QString text = box.text();
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return "Users:Message " + box.windowTitle().toStdString() + ": " + text.toStdString();
}

// Watches every widget of the program for the splash window and for message boxes.
class SplashWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() == QLatin1String("Start") && watched->isWidgetType()) {
            if (event->type() == QEvent::Show) fakeLog("Users:SplashShown");
            if (event->type() == QEvent::Hide) fakeLog("Users:SplashClosed");
        }
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            fakeLog(messageLine(*box));
            QTimer::singleShot(0, box, [box] {
                if (QPushButton* answer = box->defaultButton()) answer->click();
                else box->reject();
            });
        }
        return false;
    }
};

void watchSplash() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new SplashWatch(application));
}
Q_COREAPP_STARTUP_FUNCTION(watchSplash)

}  // namespace

VARKELL_EXPORT int32_t _AccessDialogBox(void* mainWindow, const char* title,
                                        varkell::UserAccess* access) {
    auto* window = static_cast<QWidget*>(mainWindow);
    const int32_t result = environmentNumber("VARKELL_FAKE_USERS_RESULT", varkell::kAccessAccepted);
    fakeLog("Users:AccessDialogBox " + std::string(title) + " level=" +
            std::to_string(access->Level) + " size=" + std::to_string(window->width()) + "x" +
            std::to_string(window->height()) + " maximized=" +
            std::to_string(window->isMaximized() ? 1 : 0));
    if (std::getenv("VARKELL_FAKE_USERS_PROBE_IMAGES") != nullptr) {
        std::string formats;
        for (const QByteArray& format : QImageReader::supportedImageFormats()) formats += " " + format.toStdString();
        fakeLog("Users:ImageFormats" + formats);
    }
    if (result != varkell::kAccessAccepted) return result;
    access->Level = static_cast<uint8_t>(environmentNumber("VARKELL_FAKE_USERS_LEVEL", 2));
    QTimer::singleShot(300, window, [window] {
        fakeLog("Users:Closing " + window->windowTitle().toStdString());
        window->close();
    });
    return result;
}
VARKELL_CHECK_EXPORT(varkell::users_api::kAccessDialogBox, _AccessDialogBox);

VARKELL_EXPORT void _ShowSetting(void*, void*) { fakeLog("Users:ShowSetting"); }
VARKELL_CHECK_EXPORT(varkell::users_api::kShowSetting, _ShowSetting);
