#pragma once
// The one rule of every field a user types or pastes into: the text stays
// exactly as the user typed it, or the key, paste or drop is refused whole
// where it happens, with a notice at the field that says what the field
// takes (a balloon and the beep). Nothing is ever cut to the field's length,
// stripped of a character or turned into another value. A field's text is
// checked again, whole, when a handler uses it (see visual-common/values
// and the host's dialogs): what is no value of that field is refused with a
// message and nothing is sent.
//
// Two kinds of field:
//  - a free edit (numbers, texts): each change by the user must leave a text
//    that can still become a value of the field (FieldShape);
//  - an edit of digit places between separators ("__.__.____"): a key the
//    places drop gets the notice, and a paste must be a whole value, which
//    then replaces the text wherever the caret stands.

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace varkell::platform {

class FieldShape {
public:
    enum class Kind { WholeNumber, DecimalNumber, Text };

    // At most `digits` digits, a leading "-" only when `negative`.
    static FieldShape wholeNumber(int digits, bool negative = false);
    // At most `wholeDigits` digits before the separator (a comma or a point)
    // and `decimals` after it, a leading "-" only when `negative`.
    static FieldShape decimalNumber(int wholeDigits, int decimals, bool negative = false);
    // At most `characters` characters, each with a Windows-1251 form (the
    // character set of meters and of the program's files) and, when
    // `allowed` is not empty, among `allowed`.
    static FieldShape text(int characters, QString allowed = {});
    // A password that never leaves the program as text (only its hash is
    // kept): at most `characters` printable characters of any script, a
    // character outside the basic plane counted once. Its notices never
    // name a typed character.
    static FieldShape secretText(int characters);

    Kind kind() const { return kind_; }
    int mostCharacters() const { return most_; }
    int mostDecimals() const { return decimals_; }

    // The notice for a text the field cannot hold, or nothing when the text
    // can be held (it may still be short of a value, e.g. empty or "12,").
    std::optional<QString> refusal(const QString& text) const;
    // What the field takes, as one sentence.
    QString takes() const;

private:
    FieldShape(Kind kind, int most, int decimals, bool negative, QString allowed, bool secret = false)
        : kind_(kind), most_(most), decimals_(decimals), negative_(negative), allowed_(std::move(allowed)),
          secret_(secret) {}

    std::optional<QString> numberRefusal(const QString& text) const;
    std::optional<QString> textRefusal(const QString& text) const;

    Kind kind_;
    int most_;
    int decimals_;
    bool negative_;
    QString allowed_;
    bool secret_;
};

// Gives a free edit its shape. Every change the user makes (keys, pastes by
// key, menu or middle button, drops) that the shape refuses is undone whole
// with the notice. The edit's own length limit is lifted: it would cut a
// paste instead of refusing it. Shaping an edit again replaces its shape.
void shapeField(QLineEdit* edit, const FieldShape& shape);

// Gives `edit` digit places between separators ("00.00.0000": a '0' is a
// digit place, any other character a separator shown as it is); `takes`
// says what the field takes, e.g. "Здесь вводится дата в виде ДД.ММ.ГГГГ.".
void shapePlaces(QLineEdit* edit, const QString& places, const QString& takes);

// The notice at an edit (or a list that takes no typing): a balloon under it
// and the beep. The widget also keeps the notice's text and count in the
// properties below, so that a test in another library sees it.
void showFieldNotice(QWidget* field, const QString& text);

inline constexpr char kFieldTakesProperty[] = "varkellFieldTakes";    // every shaped field: what it takes
inline constexpr char kFieldNoticeProperty[] = "varkellFieldNotice";  // the last notice shown
inline constexpr char kFieldNoticesProperty[] = "varkellFieldNotices";  // how many were shown

}  // namespace varkell::platform
