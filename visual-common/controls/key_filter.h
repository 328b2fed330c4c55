#pragma once
// Lists chosen from by mouse only. What a typed field takes is the one
// typed-field layer's (platform/qt_typed_field.h).

#include <QObject>

namespace varkell::visual {

// Lists chosen from by mouse only: every key is refused but those that move
// the focus on (Tab, Backtab).
class KeyRefusal final : public QObject {
public:
    explicit KeyRefusal(QObject* parent) : QObject(parent) {}
    static bool refuses(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace varkell::visual
