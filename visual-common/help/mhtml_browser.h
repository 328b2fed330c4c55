#pragma once
// The browser of the description pages: shows a meter's help page, a
// single-file web page (.mht), with the pictures taken from the archive.

#include <QTextBrowser>

#include <optional>

#include "visual-common/help/mhtml.h"

namespace varkell::visual {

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
    std::optional<MhtmlArchive> archive_;
};

}  // namespace varkell::visual
