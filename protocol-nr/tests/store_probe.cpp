// Loads the staged protocol library in a fresh process and prints the link
// settings it runs with, after optionally driving its settings dialog:
//   nrp_store_probe show
//   nrp_store_probe dialog <time text> <request text> <ok|apply|cancel>
//   nrp_store_probe no-application
//   nrp_store_probe set <time> <request>
// Prints "<Time> <Request>" (and for no-application the _ShowSetting result).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "interfaces/protocol_library.h"
#include "platform/dynamic_library.h"

namespace {

using namespace varkell;

int printSettings(const platform::DynamicLibrary& library) {
    ProtocolSettings settings{};
    if (library.resolve(protocol_api::kGetSetting)(&settings) != 255) return 3;
    std::printf("%u %u\n", settings.Time, settings.Request);
    return 0;
}

void driveDialog(const std::string& timeText, const std::string& requestText,
                 const std::string& button) {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
        QTimer::singleShot(10, [=] { driveDialog(timeText, requestText, button); });
        return;
    }
    dialog->findChild<QLineEdit*>("7014")->setText(QString::fromStdString(timeText));
    dialog->findChild<QLineEdit*>("7015")->setText(QString::fromStdString(requestText));
    if (button == "apply") {
        dialog->findChild<QPushButton*>("1009")->click();
        dialog->findChild<QPushButton*>("2")->click();
    } else {
        dialog->findChild<QPushButton*>(button == "ok" ? "1" : "2")->click();
        // An OK refused for a value the settings cannot hold leaves the
        // dialog open; the probe then gives up with Cancel.
        if (dialog->isVisible()) dialog->findChild<QPushButton*>("2")->click();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    std::string error;
    auto library = platform::DynamicLibrary::open(VARKELL_STAGE "/Protocol/NRp.so", &error);
    if (!library) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto* showSetting = library->resolve(protocol_api::kShowSetting);

    if (mode == "show") return printSettings(*library);
    if (mode == "no-application") {
        std::printf("%u ", showSetting(0, 0));
        return printSettings(*library);
    }
    if (mode == "set" && argc == 4) {
        const ProtocolSettings settings{static_cast<uint16_t>(std::atoi(argv[2])),
                                        static_cast<uint16_t>(std::atoi(argv[3])), nullptr};
        if (library->resolve(protocol_api::kSetSetting)(settings) != 255) return 5;
        return printSettings(*library);
    }
    if (mode == "dialog" && argc == 5) {
        QApplication application(argc, argv);
        const std::string timeText = argv[2], requestText = argv[3], button = argv[4];
        QTimer::singleShot(0, [=] { driveDialog(timeText, requestText, button); });
        if (showSetting(0, 0) != 1) return 4;
        return printSettings(*library);
    }
    return 2;
}
