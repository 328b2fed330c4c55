#pragma once
// The texts the user-access dialogs show (UTF-8; converted where they are shown).

#include <cstdint>
#include <string_view>

#include "outside/users/user_directory.h"

namespace varkell::users::texts {

inline constexpr std::string_view kLoginRefused = "Неверное имя пользователя или пароль";
// After the last of the three tries: at start-up the program then ends.
inline constexpr std::string_view kTriesUsedUp =
    "Неверное имя пользователя или пароль введены три раза. Вход не выполнен.";
inline constexpr std::string_view kProgramEnds = "\nПрограмма будет закрыта.";
inline constexpr std::string_view kFirstAccountHint =
    "Учетных записей пока нет. Создайте учетную запись супервизора.";
inline constexpr std::string_view kUserName = "Имя пользователя:";
inline constexpr std::string_view kPassword = "Пароль:";
inline constexpr std::string_view kPasswordConfirm = "Подтверждение пароля:";
inline constexpr std::string_view kLevel = "Уровень:";
inline constexpr std::string_view kPasswordsDiffer = "Пароли не совпадают";
inline constexpr std::string_view kOk = "ОК";
inline constexpr std::string_view kCancel = "Отмена";

inline constexpr std::string_view kSettingsTitle = "Настройки пользователей";
inline constexpr std::string_view kAdd = "Добавить";
inline constexpr std::string_view kRemove = "Удалить";
inline constexpr std::string_view kSetLevel = "Изменить уровень";
inline constexpr std::string_view kSetPassword = "Изменить пароль";
inline constexpr std::string_view kClose = "Закрыть";
inline constexpr std::string_view kConfirmRemove = "Удалить пользователя ";  // + name + "?"

inline constexpr std::string_view kErrorCaption = "Ошибка!";
inline constexpr std::string_view kAttentionCaption = "Внимание!";
inline constexpr std::string_view kStoreDamaged =
    "Файл учетных записей поврежден и не может быть прочитан:\n";  // + path
// The store is only ever set aside by the computer's user, outside the
// program: whoever sits at the login box must not get a new supervisor.
inline constexpr std::string_view kMoveDamagedStore =
    "\n\nВход невозможен. Чтобы начать заново, переместите этот файл в другую папку "
    "средствами системы (например, переименуйте его в users.damaged) и снова запустите "
    "программу: она предложит создать учетную запись супервизора.";
inline constexpr std::string_view kStoreUnsafe =
    "Файл учетных записей не защищен и не будет использован:\n";  // + path
inline constexpr std::string_view kReason = "Причина: ";
inline constexpr std::string_view kFixStoreRights =
    "\n\nВход невозможен. Файл должен принадлежать пользователю, запустившему "
    "программу, и не должен быть доступен для записи группе и другим (chmod 600).";
inline constexpr std::string_view kStoreUnreadable =
    "Не удается прочитать файл учетных записей:\n";  // + path
inline constexpr std::string_view kStoreFolderRefused =
    "Папка учетных записей не может быть использована:\n";  // + the reason
inline constexpr std::string_view kNoLogin = "\n\nВход невозможен.";
inline constexpr std::string_view kNoConfigFolder =
    "Не удается определить папку настроек пользователя (HOME).";
inline constexpr std::string_view kNoHashing = "Не удается проверить пароль: библиотека libsodium недоступна.";
inline constexpr std::string_view kManagersOnly =
    "Управлять пользователями могут только администратор и супервизор.";

// "Пользователь", "Оператор", "Администратор", "Супервизор"; empty for others.
std::string_view levelName(uint8_t level);

std::string_view outcomeText(Outcome outcome);

}  // namespace varkell::users::texts
