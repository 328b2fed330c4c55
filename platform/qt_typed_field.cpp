#include "platform/qt_typed_field.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

#include "platform/qt_text.h"

namespace varkell::platform {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isSeparator(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

// Whether a key's text puts a character into the text (not an editing key
// or backspace); a character outside the basic plane is one key of two units.
bool typesACharacter(const QString& typed) { return !typed.isEmpty() && QChar::isPrint(typed.toUcs4().first()); }

// "5 цифр", "1 цифры": the count after "не больше".
QString atMost(int count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count % 10 == 1 && count % 100 != 11 ? one : many));
}

// The text a field would hold once `insert` replaced its selection (or went
// in at the caret).
QString textAfterInsert(const QLineEdit& edit, const QString& insert) {
    QString text = edit.text();
    int at = edit.cursorPosition();
    if (edit.hasSelectedText()) {
        at = edit.selectionStart();
        text.remove(at, edit.selectionLength());
    }
    return text.insert(at, insert);
}

// Finds the paste action of an edit's standard menu, which calls the edit's
// own paste and so would pass our check by; answers whether one was found.
template <typename Paste>
bool routeMenuPaste(QMenu& menu, QLineEdit* edit, Paste paste) {
    for (QAction* action : menu.actions()) {
        // Qt connects it by name; by pointer in case a later Qt does.
        if (QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())) ||
            QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste)) {
            QObject::connect(action, &QAction::triggered, edit, paste);
            return true;
        }
    }
    return false;
}

// The backstop of a free edit: a change none of the paths below saw (an
// input method, a path Qt may add) is still refused whole.
class ShapeValidator final : public QValidator {
public:
    ShapeValidator(FieldShape shape, QObject* parent) : QValidator(parent), shape_(std::move(shape)) {}

    State validate(QString& text, int&) const override { return shape_.refusal(text) ? Invalid : Acceptable; }

private:
    FieldShape shape_;
};

// The user's changes to a free edit: refused with the notice where the shape
// refuses the text they would leave.
class FreeFieldGuard final : public QObject {
public:
    FreeFieldGuard(QLineEdit* edit, FieldShape shape) : QObject(edit), edit_(edit), shape_(std::move(shape)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Of an editable combo box, only the keys it hands to the edit.
        if (watched != edit_ && event->type() != QEvent::KeyPress) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->matches(QKeySequence::Paste)) return !allows(QGuiApplication::clipboard()->text());
                const QString typed = key->text();
                if (!typesACharacter(typed)) return false;  // editing keys, backspace
                if (edit_->isReadOnly()) return false;
                return !allows(typed);
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                    return false;
                QLineEdit probe;
                probe.setText(edit_->text());
                probe.setCursorPosition(edit_->cursorPositionAt(mouse->position().toPoint()));
                if (const auto notice = shape_.refusal(textAfterInsert(probe, selectionText()))) {
                    showFieldNotice(edit_, *notice);
                    return true;
                }
                return false;
            }
            case QEvent::ContextMenu: {
                QPointer<QMenu> menu = edit_->createStandardContextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                routeMenuPaste(*menu, edit_, [this] {
                    if (allows(QGuiApplication::clipboard()->text())) edit_->paste();
                });
                menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            default:
                return false;
        }
    }

private:
    static QString selectionText() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

    // Whether `insert` may go into the edit; shows the notice when not.
    bool allows(const QString& insert) const {
        if (const auto notice = shape_.refusal(textAfterInsert(*edit_, insert))) {
            showFieldNotice(edit_, *notice);
            return false;
        }
        return true;
    }

    QLineEdit* edit_;
    FieldShape shape_;
};

// The user's keys and pastes into an edit of digit places.
class PlacesGuard final : public QObject {
public:
    PlacesGuard(QLineEdit* edit, QString places, QString takes)
        : QObject(edit), edit_(edit), places_(std::move(places)), takes_(std::move(takes)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->matches(QKeySequence::Paste)) {
                    paste(QClipboard::Clipboard);
                    return true;
                }
                const QString typed = key->text();
                if (!typesACharacter(typed) || edit_->isReadOnly()) return false;
                if (takesKey(typed)) return false;
                // The places would drop it silently (no place left, not a
                // digit) and clear a selection on the way: it is refused
                // here instead, the text left as it was.
                const bool full = typed.size() == 1 && isAsciiDigit(typed.at(0));
                showFieldNotice(edit_, full ? takes_ + QStringLiteral(" Чтобы ввести значение заново, выделите его.")
                                            : takes_);
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                    return false;
                paste(QClipboard::Selection);
                return true;
            }
            case QEvent::ContextMenu: {
                QPointer<QMenu> menu = edit_->createStandardContextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                routeMenuPaste(*menu, edit_, [this] { paste(QClipboard::Clipboard); });
                menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            default:
                return false;
        }
    }

private:
    // Whether the places take the typed key: a digit with a digit place at
    // or after where it goes, or a separator, which moves the caret.
    bool takesKey(const QString& typed) const {
        if (typed.size() != 1) return false;
        const QChar key = typed.at(0);
        if (key != QLatin1Char('0') && places_.contains(key)) return true;
        if (!isAsciiDigit(key)) return false;
        const int from = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        return places_.indexOf(QLatin1Char('0'), from) >= 0;
    }

    // A whole value pasted replaces the text, wherever the caret stands;
    // anything else is refused whole.
    void paste(QClipboard::Mode mode) {
        if (edit_->isReadOnly()) return;
        if (const std::optional<QString> value = wholeValue(QGuiApplication::clipboard()->text(mode))) {
            edit_->selectAll();
            edit_->insert(*value);
            return;
        }
        showFieldNotice(edit_, QStringLiteral("Вставить можно только значение целиком. ") + takes_);
    }

    // The text of `pasted` in the places: the same digits and separators,
    // or the digits alone.
    std::optional<QString> wholeValue(const QString& pasted) const {
        const QString text = pasted.trimmed();
        const auto digitPlace = [this](qsizetype i) { return places_[i] == QLatin1Char('0'); };
        if (text.size() == places_.size()) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (digitPlace(i) ? !isAsciiDigit(text[i]) : text[i] != places_[i]) return std::nullopt;
            }
            return text;
        }
        if (text.size() != places_.count(QLatin1Char('0'))) return std::nullopt;
        QString value = places_;
        qsizetype next = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (!digitPlace(i)) continue;
            if (!isAsciiDigit(text[next])) return std::nullopt;
            value[i] = text[next++];
        }
        return value;
    }

    QLineEdit* edit_;
    QString places_;
    QString takes_;
};

}  // namespace

FieldShape FieldShape::wholeNumber(int digits, bool negative) {
    return FieldShape(Kind::WholeNumber, digits, 0, negative, {});
}

FieldShape FieldShape::decimalNumber(int wholeDigits, int decimals, bool negative) {
    return FieldShape(Kind::DecimalNumber, wholeDigits, decimals, negative, {});
}

FieldShape FieldShape::text(int characters, QString allowed) {
    return FieldShape(Kind::Text, characters, 0, false, std::move(allowed));
}

FieldShape FieldShape::secretText(int characters) {
    return FieldShape(Kind::Text, characters, 0, false, {}, true);
}

QString FieldShape::takes() const {
    const QString sign = negative_ ? QStringLiteral(" (можно со знаком «-»)") : QString();
    switch (kind_) {
        case Kind::WholeNumber:
            return QStringLiteral("Здесь можно ввести только целое число%1: не больше %2.")
                .arg(sign, atMost(most_, "цифры", "цифр"));
        case Kind::DecimalNumber:
            if (decimals_ == 0) return wholeNumber(most_, negative_).takes();
            return QStringLiteral("Здесь можно ввести только число%1: не больше %2 до запятой (или точки) и не "
                                  "больше %3 после нее.")
                .arg(sign, atMost(most_, "цифры", "цифр"), atMost(decimals_, "цифры", "цифр"));
        case Kind::Text:
            return QStringLiteral("Здесь можно ввести не больше %1%2.")
                .arg(atMost(most_, "символа", "символов"),
                     allowed_.isEmpty() ? QString() : QStringLiteral(" из «%1»").arg(allowed_));
    }
    return {};
}

std::optional<QString> FieldShape::refusal(const QString& text) const {
    return kind_ == Kind::Text ? textRefusal(text) : numberRefusal(text);
}

std::optional<QString> FieldShape::numberRefusal(const QString& text) const {
    int whole = 0;
    int decimals = 0;
    bool separated = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            (separated ? decimals : whole) += 1;
        } else if (c == QLatin1Char('-') && i == 0 && negative_) {
            continue;
        } else if (isSeparator(c) && !separated && kind_ == Kind::DecimalNumber && decimals_ > 0) {
            separated = true;
        } else {
            return takes();
        }
    }
    if (whole > most_ || decimals > decimals_) return takes();
    return std::nullopt;
}

std::optional<QString> FieldShape::textRefusal(const QString& text) const {
    if (secret_) {
        const QList<uint> characters = text.toUcs4();
        const bool printable =
            std::all_of(characters.begin(), characters.end(), [](uint c) { return QChar::isPrint(char32_t{c}); });
        if (!printable || characters.size() > most_) return takes();
        return std::nullopt;
    }
    const QString missing = charactersWithoutCp1251Form(text);
    if (!missing.isEmpty()) {
        return QStringLiteral("Символов «%1» нет в наборе символов счетчика (Windows-1251). %2").arg(missing, takes());
    }
    for (QChar c : text) {
        if (!c.isPrint() || (!allowed_.isEmpty() && !allowed_.contains(c))) return takes();
    }
    if (text.size() > most_) return takes();
    return std::nullopt;
}

void shapeField(QLineEdit* edit, const FieldShape& shape) {
    // A field shaped again (a meter that keeps other decimals) loses its former shape.
    const QObjectList children = edit->children();
    for (QObject* child : children) {
        if (dynamic_cast<FreeFieldGuard*>(child) != nullptr || dynamic_cast<ShapeValidator*>(child) != nullptr) {
            delete child;
        }
    }
    edit->setMaxLength(32767);  // Qt's own limit: a longer paste is refused by the shape, not cut
    edit->setAcceptDrops(false);
    edit->setValidator(new ShapeValidator(shape, edit));
    auto* guard = new FreeFieldGuard(edit, shape);
    edit->installEventFilter(guard);
    // An editable combo box takes the keys itself (its edit's focus goes to
    // it) and hands them to its edit past the edit's filters.
    if (auto* box = qobject_cast<QComboBox*>(edit->parentWidget()); box != nullptr && box->lineEdit() == edit)
        box->installEventFilter(guard);
    edit->setProperty(kFieldTakesProperty, shape.takes());
}

void shapePlaces(QLineEdit* edit, const QString& places, const QString& takes) {
    // An empty place shows as "_"; the text read from the edit is its
    // displayText(), in which every place, empty or not, keeps its position.
    edit->setInputMask(places + QStringLiteral(";_"));
    edit->setAcceptDrops(false);
    edit->installEventFilter(new PlacesGuard(edit, places, takes));
    edit->setProperty(kFieldTakesProperty, takes);
}

void showFieldNotice(QWidget* field, const QString& text) {
    field->setProperty(kFieldNoticeProperty, text);
    field->setProperty(kFieldNoticesProperty, field->property(kFieldNoticesProperty).toInt() + 1);
    QApplication::beep();
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

}  // namespace varkell::platform
