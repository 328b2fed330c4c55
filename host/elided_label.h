#pragma once
// A status-bar panel that gives way to its neighbours: where its text does
// not fit, it shows the beginning with "..." and the whole text as its
// tooltip; text() is always the whole text.

#include <QLabel>

namespace varkell::host {

class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace varkell::host
