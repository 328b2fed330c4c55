#pragma once
// "Описание": the meter's help page, a single-file web page (.mht) from the
// program's help folder, shown inside the program.

#include <QPointer>
#include <QTextBrowser>

#include <optional>

#include "visual-common/mhtml.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

// A text browser that finds the pictures of a page inside its archive.
class MhtmlBrowser final : public QTextBrowser {
public:
    explicit MhtmlBrowser(QWidget* parent = nullptr);
    // False (and a message in the browser) when the file is missing or no archive.
    bool openArchive(const QString& path);
    void showBlank();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::optional<visual::MhtmlArchive> archive_;
};

class DescriptionPage final : public NrPage {
public:
    explicit DescriptionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // The browser goes away when the plug-in is disconnected.
    void destroyBrowser();
    MhtmlBrowser* browser() const { return webBrowser1_; }

private:
    QPointer<MhtmlBrowser> webBrowser1_;
};

}  // namespace varkell::nr_visual
