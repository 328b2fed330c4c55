#pragma once
// The about page of the protocol library's dialog: name, version and build.

#include <QWidget>

namespace varkell::nr {

class CTabGen : public QWidget {
    Q_OBJECT
public:
    explicit CTabGen(QWidget* parent = nullptr);
};

}  // namespace varkell::nr
