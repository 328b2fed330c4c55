// Reports/Report.so as the plug-ins load it, in test mode: each target
// produces a file that reads back, and bad blocks are refused.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/report/report_output.h"
#include "outside/report/tests/report_blocks.h"
#include "outside/report/tests/zip_reader.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/user_dialogs.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/qt_own_leaks.h"

namespace {
// The dialogs of the reports saved through the user's dialogs: the name the
// save dialog chooses (Windows-1251), and the texts shown (UTF-8).
std::string chosenName;
std::vector<std::string> shownTexts;
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    if (request->kind == VarkellMessageBox) {
        shownTexts.push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
        return request->defaultAnswer;
    }
    if (chosenName.empty() || chosenName.size() >= request->fileNameCapacity) return VarkellAnswerCancel;
    std::memcpy(request->fileName, chosenName.c_str(), chosenName.size() + 1);
    return VarkellAnswerOk;
}

namespace varkell::report {
namespace {

// Stands in for the desktop's application for the files it is handed.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

using testing::BlockWithCells;

class ReportLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        ASSERT_TRUE(folder_.isValid());
        setenv(kTestFolderVariable, folder_.path().toUtf8().constData(), 1);
        library_ = platform::DynamicLibrary::open(std::string(VARKELL_STAGE) + "/Reports/Report.so");
        ASSERT_TRUE(library_.has_value());
        setReport_ = library_->resolve(report_api::kSetReport);
        ASSERT_NE(setReport_, nullptr);
    }
    // Qt lives in the library too: it stays loaded.
    void TearDown() override {
        if (library_) library_->release();
        unsetenv(kTestFolderVariable);
    }

    std::string output(const char* name) const { return folder_.filePath(QString::fromUtf8(name)).toStdString(); }

    static BlockWithCells profileBlock(ReportTarget target) {
        BlockWithCells block(ReportKind::EnergyProfile, target, 3, 4);
        block.designation("NR 210  S6  145  AR1S");
        block.block->MeterFamily = 2;
        block.block->PeriodFrom = 45'322.0;
        block.block->PeriodTo = 45'323.0;
        block.row(0, {"31.01.2024", "10:30", "12.5000", " "});
        block.row(1, {"31.01.2024", "11:00", "0.2500", "v"});
        block.row(2, {"31.01.2024", "11:30", "0.0000", "Нет данных"});
        return block;
    }

    QTemporaryDir folder_;
    std::optional<platform::DynamicLibrary> library_;
    report_api::SetReport* setReport_ = nullptr;
};

TEST_F(ReportLibrary, ExcelTargetWritesAWorkbookThatReadsBack) {
    BlockWithCells block = profileBlock(ReportTarget::Excel);
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    const std::optional<std::string> sheet = testing::readZipMember(output("report.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_NE(sheet->find("Графики энергии"), std::string::npos);
    EXPECT_NE(sheet->find("Статус"), std::string::npos);
    EXPECT_NE(sheet->find("NR 210  S6  145  AR1S"), std::string::npos);
    EXPECT_NE(sheet->find("Нет данных"), std::string::npos);
    EXPECT_NE(sheet->find("31.01.2024"), std::string::npos);
    // Energies become numbers the sheet can add up.
    EXPECT_NE(sheet->find("<v>12.5</v>"), std::string::npos);
    EXPECT_NE(sheet->find("<v>0.25</v>"), std::string::npos);
}

TEST_F(ReportLibrary, WordTargetWritesAnOpenDocumentText) {
    BlockWithCells block = profileBlock(ReportTarget::Word);
    {
        const varkell::testing::QtOwnLeaks odfWriter;
        ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    }
    const std::optional<std::string> mime = testing::readZipMember(output("report.odt"), "mimetype");
    ASSERT_TRUE(mime.has_value());
    EXPECT_EQ(*mime, "application/vnd.oasis.opendocument.text");
    const std::optional<std::string> text = testing::readZipMember(output("report.odt"), "content.xml");
    ASSERT_TRUE(text.has_value());
    for (const char* expected : {"Графики энергии", "Энергия, кВт*ч", "12.5000", "Нет данных", "с 31.01.2024 00:00:00 по 01.02.2024 00:00:00"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected;
    }
}

TEST_F(ReportLibrary, PrintTargetSavesThePreparedReportAsPdf) {
    BlockWithCells block(ReportKind::Settings, ReportTarget::Print, 0, 0);
    block.block->MeterFamily = 1;
    block.block->ConfigCopy[0] = 2;
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    std::ifstream pdf(output("report.pdf"), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(ReportLibrary, BadBlocksAreRefusedWithoutAFile) {
    BlockWithCells nullCells = profileBlock(ReportTarget::Excel);
    nullCells.block->Cells = nullptr;
    EXPECT_EQ(setReport_(nullCells.block.get()), report_api::kBadBlock);
    BlockWithCells wide = profileBlock(ReportTarget::Excel);
    wide.block->ColumnCount = 300;
    EXPECT_EQ(setReport_(wide.block.get()), report_api::kBadBlock);
    BlockWithCells negative = profileBlock(ReportTarget::Excel);
    negative.block->RowCount = -5;
    EXPECT_EQ(setReport_(negative.block.get()), report_api::kBadBlock);
    EXPECT_EQ(setReport_(nullptr), report_api::kBadBlock);
    EXPECT_FALSE(std::filesystem::exists(output("report.xlsx")));
}

TEST_F(ReportLibrary, AFolderThatCannotBeWrittenIsAWriteFailure) {
    setenv(kTestFolderVariable, (folder_.path().toStdString() + "/missing/folder").c_str(), 1);
    BlockWithCells block = profileBlock(ReportTarget::Word);
    const varkell::testing::QtOwnLeaks odfWriter;
    EXPECT_EQ(setReport_(block.block.get()), report_api::kWriteFailed);
}

// A report saved where the user chose: the user is told where it went, and
// that nothing opened it when no program on the computer opens such files.
TEST_F(ReportLibrary, ASavedReportSaysWhereItIsAndWhetherAProgramOpenedIt) {
    unsetenv(kTestFolderVariable);
    const std::string folder = folder_.path().toStdString() + "/Отчеты";
    std::filesystem::create_directories(folder);
    chosenName = platform::utf8ToCp1251Lossy(folder + "/зима");
    DesktopOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    BlockWithCells block = profileBlock(ReportTarget::Excel);
    shownTexts.clear();
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_TRUE(std::filesystem::exists(folder + "/зима.xlsx"));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), folder + "/зима.xlsx");
    EXPECT_EQ(shownTexts, std::vector<std::string>{"Файл сохранен:\n" + folder + "/зима.xlsx"});

    // No handler here: the offscreen desktop opens nothing.
    shownTexts.clear();
    chosenName = platform::utf8ToCp1251Lossy(folder + "/лето.xlsx");
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    EXPECT_EQ(shownTexts, std::vector<std::string>{"Файл сохранен:\n" + folder +
                                                   "/лето.xlsx\nПрограмма для открытия файлов этого типа не найдена."});
    chosenName.clear();
}

}  // namespace
}  // namespace varkell::report

#include "report_plugin_test.moc"
