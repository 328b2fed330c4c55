/*
 * Qt helpers shared by the user dialogs: converting an edit's text from QString to Windows-1251
 * through UTF-8, giving name and password edits their length limits, sizing form fields and the
 * message label, placing a dialog over its owner, and passing UTF-8 message texts on to the
 * platform message box. The helpers hold no state; each works only on the widget it is handed.
 */
#include "outside/users/dialog_support.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "outside/users/account_file.h"
#include "outside/users/user_directory.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/qt_typed_field.h"

namespace varkell::users {

std::optional<std::string> userNameIn(const QLineEdit* edit) {
    const QByteArray utf8 = edit->text().toUtf8();
    // QString is converted to UTF-8 first because the platform conversion takes UTF-8 bytes;
    // utf8.size() is a signed qsizetype, hence the cast.
    return platform::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void shapeUserNameEdit(QLineEdit* edit) {
    platform::shapeField(edit, platform::FieldShape::text(static_cast<int>(kMaxUserName)));
}

void shapePasswordEdit(QLineEdit* edit) {
    platform::shapeField(edit, platform::FieldShape::secretText(static_cast<int>(kMaxPassword)));
}

QString uiText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void keepFieldsReadable(QFormLayout* form) {
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
        QWidget* field = item != nullptr ? item->widget() : nullptr;
        if (field != nullptr)
            field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    }
}

void reserveMessageRoom(QLabel* label) {
    // Two line spacings plus four pixels: a two-line message fits without the label growing and
    // pushing the fields.
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 2 + 4);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void centreOverOwner(QWidget* dialog) {
    // window() climbs from the parent to its top-level window, so a dialog parented to an inner
    // widget still centres over the whole window.
    QWidget* owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    // Without a visible owner the dialog keeps the position Qt gives it.
    if (owner == nullptr || !owner->isVisible()) return;
    QRect area = owner->frameGeometry();
    // Until the window manager has shown the owner (the program waits for
    // that before it asks for a login), its place is only the corner it
    // asked for; the middle of the screen is nearer the truth.
    const bool placed = owner->windowHandle() != nullptr && owner->windowHandle()->isExposed();
    if ((owner->isMaximized() || !placed) && owner->screen() != nullptr)
        area = owner->screen()->availableGeometry();
    // Subtracts the dialog's own centre so that its middle lands on the area's middle; for
    // example, area centre (960, 540) and a 400x200 dialog, whose rect centre is (199, 99), give a
    // move to (761, 441).
    dialog->move(area.center() - dialog->rect().center());
}

int32_t tellUser(std::string_view caption, const std::string& text, int32_t icon,
                 int32_t buttons, int32_t defaultAnswer) {
    return platform::showMessage(platform::utf8ToCp1251Lossy(caption),
                                 platform::utf8ToCp1251Lossy(text), icon, buttons, defaultAnswer);
}

}  // namespace varkell::users
