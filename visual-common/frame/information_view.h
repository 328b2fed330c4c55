#pragma once
// The body of an information page: the meter's picture (Image1), its
// designation (Label1) and the list of its properties (ListView1).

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
    // The designation and the rows (caption, value), UTF-8; the rows replace the old ones.
    void show(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);

private:
    QLabel* image1_;
    QLabel* label1_;
    QTreeWidget* listView1_;
};

}  // namespace varkell::visual
