#pragma once
// The body of an information page: the meter's picture (Image1), its
// designation (Label1) and the list of its properties (ListView1).

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace varkell::visual {

class InformationView final : public QWidget {
public:
    explicit InformationView(QWidget* parent);

    // Shows the built-in picture of that name; a name without a picture
    // keeps whatever was shown before.
    void showPicture(const std::string& name);
    void showPicture(const QImage& image);
    // The designation and the rows (caption, value), UTF-8; the rows replace the old ones.
    void show(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);
    void show(const QString& title, const QList<QStringList>& rows);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Beside the list while both fit side by side; above it when the area is
    // too narrow, so the values never hide behind a side scroll bar.
    void arrange();
    void fitRows();

    QLabel* image1_;
    QLabel* label1_;
    QTreeWidget* listView1_;
    QBoxLayout* layout_;
    bool stacked_ = false;
    int captionWidth_ = 0;
    int listWidth_ = 0;
};

}  // namespace varkell::visual
