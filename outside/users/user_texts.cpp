/*
 * Turns account levels and the directory's outcomes into the Russian texts the user dialogs show.
 * levelName reads a fixed table of four level names and gives an empty view for any level past it.
 * outcomeText gives one text for each Outcome and an empty one for Done. NotAllowed reuses
 * kManagersOnly, so a refusal to manage users reads the same wherever it is raised.
 */
#include "outside/users/user_texts.h"

#include <array>

namespace varkell::users::texts {

std::string_view levelName(uint8_t level) {
    static constexpr std::array<std::string_view, 4> kNames = {
        "Пользователь", "Оператор", "Администратор", "Супервизор"};
    // Levels 0 to 3 index the table directly, so level 3 gives the fourth name; 4 or above falls
    // outside it and gives an empty view.
    return level < kNames.size() ? kNames[level] : std::string_view();
}

std::string_view outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done: return {};
    case Outcome::StoreDamaged: return "Файл учетных записей поврежден или недоступен";
    case Outcome::StoreExists: return "Учетные записи уже существуют";
    case Outcome::StoreNotWritten: return "Не удалось сохранить файл учетных записей";
    case Outcome::StoreFull:
        return "Файл учетных записей достиг предельного размера (1 МБ): изменение не сохранено";
    case Outcome::HashFailed: return "Не удалось защитить пароль";
    case Outcome::NotAllowed: return kManagersOnly;
    case Outcome::LevelAboveOwn: return "Нельзя назначить уровень выше собственного";
    case Outcome::AccountAboveOwn:
        return "Нельзя изменить учетную запись с уровнем выше собственного";
    case Outcome::LastSupervisor: return "Нельзя удалить или понизить последнего супервизора";
    case Outcome::InvalidName:
        return "Имя пользователя: от 1 до 32 символов, без управляющих символов и пробелов "
               "по краям";
    case Outcome::InvalidLevel: return "Неверный уровень пользователя";
    case Outcome::NameTaken: return "Пользователь с таким именем уже есть";
    case Outcome::NoSuchUser: return "Пользователь не найден";
    case Outcome::PasswordTooShort: return "Пароль должен содержать не менее 8 символов";
    case Outcome::PasswordTooLong: return "Пароль слишком длинный";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it gives the same empty text as Done.
    return {};
}

}  // namespace varkell::users::texts
