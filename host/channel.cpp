/*
 * Opens and closes the line through a channel plug-in loaded at run time, and words the reasons a
 * plug-in cannot be used. open picks the plug-in file by line kind, loads it, resolves its
 * exports, prepares modem parameters, hands over the port settings and activates it. Each failure
 * after loading frees the plug-in through freePlugin. callCommandPort turns the plug-in's result
 * codes into true or false.
 */
#include "host/channel.h"

#include <sys/stat.h>

#include "host/channel_kinds.h"
#include "host/channel_texts.h"
#include "host/messages.h"
#include "platform/cp1251.h"
#include "platform/library_place.h"

namespace varkell::host {

// The cases are tried in order: a loaded plug-in lacking exports, a missing file, a folder others
// may change, and finally an unloadable file.
std::string channelLibraryProblem(const std::string& path, bool loaded) {
    const std::string notOpened = "Порт не открыт: ";
    if (loaded) {
        return notOpened + "файл " + path +
               " не является библиотекой канала связи этой программы. Переустановите программу.";
    }
    struct stat info {};
    // A failed stat is reported as a missing library, without checking why it failed.
    if (::stat(path.c_str(), &info) != 0) {
        return notOpened + "библиотека канала связи " + path +
               " не найдена. Переустановите программу или выберите другой способ связи (\"Настройки\" - "
               "\"Связь\" - \"Способ связи\").";
    }
    if (const platform::LibraryPlaceCheck check = platform::checkLibraryPlace(path);
        check.place == platform::LibraryPlace::Unsafe) {
        return notOpened + "библиотеку канала связи " + path +
               " могут изменить другие пользователи, поэтому она не загружается: чужой модуль выполнялся бы "
               "с вашими правами.\n" +
               platform::describeRefusal(check) + "\n\nСделайте, как сказано, и откройте порт снова.";
    }
    return notOpened + "библиотека канала связи " + path +
           " не загружается: файл поврежден или собран не для этой системы. Переустановите программу.";
}

bool Channel::open(ConnectionSettings& settings) {
    // Calling open again on an open port returns at once, so changed settings are not applied.
    if (open_) return true;
    // A kind that channelKind does not know leaves CommPath as it was.
    if (const ChannelKind* kind = channelKind(settings.exchange.connectTip))
        dlls_.CommPath = platform::joinPath(programFolder_, "COMM", kind->pluginFile);

    auto library = platform::DynamicLibrary::open(dlls_.CommPath);
    if (!library) {
        showHostMessage(kCaptionError, channelLibraryProblem(dlls_.CommPath, false), VarkellIconError);
        return false;
    }
    dlls_.CommHandle = std::move(*library);
    auto* activate = dlls_.CommHandle.resolve(channel_api::kActivate);
    auto* setSetting = dlls_.CommHandle.resolve(channel_api::kSetSetting);
    getErrorDescription_ = dlls_.CommHandle.resolve(channel_api::kGetErrorDescription);
    // All three exports are required, and the plug-in is freed before the message is shown.
    if (activate == nullptr || setSetting == nullptr || getErrorDescription_ == nullptr) {
        freePlugin();
        showHostMessage(kCaptionError, channelLibraryProblem(dlls_.CommPath, true), VarkellIconError);
        return false;
    }

    if (isModemKind(settings.exchange.connectTip)) {
        std::string error;
        auto text = modemParameters(settings.modem, &error);
        if (!text) {
            showHostMessage(kCaptionChannel, error, VarkellIconWarning);
            freePlugin();
            return false;
        }
        settings.setAddParameters(*text);
    }
    // Runs for every kind; only the modem kinds replace the parameter text first.
    settings.bindAddParameters();

    // Because of short-circuiting, the port is activated only after the plug-in accepts the
    // settings.
    if (!callCommandPort(setSetting(settings.port)) || !callCommandPort(activate(1))) {
        freePlugin();
        return false;
    }
    open_ = true;
    return true;
}

bool Channel::close() {
    // A plug-in that is not loaded counts as already closed.
    if (!dlls_.CommHandle.isLoaded()) {
        open_ = false;
        return true;
    }
    auto* deActivate = dlls_.CommHandle.resolve(channel_api::kDeActivate);
    // On this path open_ and the loaded plug-in are left unchanged.
    if (deActivate == nullptr) return false;
    deActivate();
    freePlugin();
    open_ = false;
    return true;
}

bool Channel::callCommandPort(int32_t code) {
    if (code == kResultOk) return true;
    // After freePlugin the pointer is null, so the message text is empty.
    const char* text = getErrorDescription_ ? getErrorDescription_(code) : nullptr;
    platform::showMessage(platform::cp1251Literal(kCaptionChannel), text ? text : "",
                          VarkellIconNone, VarkellButtonsOk);
    return false;
}

void Channel::freePlugin() {
    // The pointer is cleared before the library is unloaded, so no later call can reach unloaded
    // code.
    getErrorDescription_ = nullptr;
    dlls_.CommHandle.close();
}

}  // namespace varkell::host
