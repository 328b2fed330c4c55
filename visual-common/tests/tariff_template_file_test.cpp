// Template files: a round trip keeps every byte, and only a whole record of
// sound values replaces the image.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <fstream>
#include <string>

#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"

namespace varkell::visual {
namespace {

namespace fs = std::filesystem;

class TemplateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tariff-template-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }
    static void writeBytes(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A program with something in every part of the record, head and
    // reserved bytes included.
    static TarifTemplateFile program() {
        TarifTemplateFile image{};
        for (std::size_t i = 0; i < kTemplateHeadSize; ++i) image.Head[i] = static_cast<uint8_t>(0xF0 + i);
        for (int m = 1; m <= 12; ++m) {
            for (DayType t : {DayType::Working, DayType::Saturday, DayType::Sunday}) {
                DaySchedule& day = scheduleOf(image, m, t);
                addPoint(day, 7 * 60 + m, static_cast<uint8_t>(1 + m % 8), kNrRules);
                addPoint(day, 22 * 60, static_cast<uint8_t>(1 + (m + 1) % 8), kNrRules);
                day.Points[5].Reserved[3] = static_cast<uint8_t>(m);
            }
            image.Dates[m - 1][0] = {*specialDate(m, m), static_cast<uint8_t>(m % 4), {static_cast<uint8_t>(m)}};
        }
        return image;
    }

    fs::path folder_;
};

TEST_F(TemplateFileTest, RoundTripKeepsEveryByte) {
    const TarifTemplateFile saved = program();
    std::string error;
    ASSERT_TRUE(writeTemplateFile(path("a.tp"), saved, &error)) << error;
    EXPECT_EQ(fs::file_size(path("a.tp")), kTemplateFileSize);
    EXPECT_EQ(readBytes(path("a.tp")), imageBytes(saved));

    TarifTemplateFile loaded{};
    ASSERT_EQ(readTemplateFile(path("a.tp"), loaded), TemplateFault::None);
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(TemplateFileTest, OnlyAWholeSoundRecordReplacesTheImage) {
    const std::string good = imageBytes(program());
    auto withDouble = [&](std::size_t offset, double value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    std::string tariffNine = good;
    tariffNine[scheduleOffset(2, 1) + 8] = 9;
    struct Case {
        const char* name;
        std::string bytes;
        TemplateFault fault;
    };
    const Case cases[] = {
        {"one byte short", good.substr(0, kTemplateFileSize - 1), TemplateFault::TooShort},
        {"empty", "", TemplateFault::TooShort},
        {"one byte long", good + '\0', TemplateFault::TooLong},
        {"a record and more", good + std::string(20'000 - kTemplateFileSize, '\x7f'), TemplateFault::TooLong},
        {"NaN time", withDouble(scheduleOffset(4, 2), std::nan("")), TemplateFault::BadValues},
        {"infinite time", withDouble(scheduleOffset(1, 0) + 16, INFINITY), TemplateFault::BadValues},
        {"time past the day", withDouble(scheduleOffset(1, 3), 1.5), TemplateFault::BadValues},
        {"huge date", withDouble(specialDateOffset(7, 3), 1e300), TemplateFault::BadValues},
        {"negative date", withDouble(specialDateOffset(1, 0), -5.0), TemplateFault::BadValues},
        {"tariff 9", tariffNine, TemplateFault::BadValues},
    };
    for (const Case& c : cases) {
        writeBytes(path("bad.tp"), c.bytes);
        TarifTemplateFile image = program();
        image.Head[0] = 0x11;
        const std::string before = imageBytes(image);
        EXPECT_EQ(readTemplateFile(path("bad.tp"), image), c.fault) << c.name;
        EXPECT_EQ(imageBytes(image), before) << c.name;
    }
    TarifTemplateFile image{};
    EXPECT_EQ(readTemplateFile(path("missing.tp"), image), TemplateFault::Unreadable);
    EXPECT_NE(readTemplateFile(folder_.string(), image), TemplateFault::None);
}

// A file of zeros as large as a disk image is no empty template: it is
// refused from its size, without reading it; /dev/zero, which never ends, is
// no file at all.
TEST_F(TemplateFileTest, AHugeFileOrADeviceIsRefusedWithoutReadingIt) {
    {
        std::ofstream sparse(path("zeros.tp"), std::ios::binary);
    }
    fs::resize_file(path("zeros.tp"), 100u << 20);
    TarifTemplateFile image = program();
    std::string problem;
    EXPECT_EQ(readTemplateFile(path("zeros.tp"), image, &problem), TemplateFault::TooLong);
    EXPECT_EQ(templateRefusal(TemplateFault::TooLong, path("zeros.tp")),
              "Файл \"" + path("zeros.tp") +
                  "\" слишком длинный для шаблона тарифной программы: шаблон занимает 18448 байт.");
    EXPECT_EQ(readTemplateFile("/dev/zero", image, &problem), TemplateFault::Unreadable);
    EXPECT_EQ(templateRefusal(TemplateFault::Unreadable, "/dev/zero", problem),
              "Не удается прочитать файл /dev/zero: это не обычный файл (устройство, канал или сокет). "
              "Выберите обычный файл.");
    EXPECT_EQ(imageBytes(image), imageBytes(program()));
}

// A refused file is named, and the refusal says what is wrong with it.
TEST_F(TemplateFileTest, ARefusalNamesTheFileAndWhatIsWrong) {
    const std::string good = imageBytes(program());
    std::string tariffNine = good;
    tariffNine[scheduleOffset(2, 1) + 8] = 9;
    writeBytes(path("short.tp"), good.substr(0, 100));
    writeBytes(path("nine.tp"), tariffNine);
    writeBytes(path("eight.tp"), good);  // tariffs up to 8: an NR program
    struct Case {
        const char* file;
        const TariffRules* rules;
        TemplateFault fault;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.tp", nullptr, TemplateFault::Unreadable, "не удалось прочитать."},
        {"short.tp", nullptr, TemplateFault::TooShort,
         "слишком короткий для шаблона тарифной программы: шаблон занимает 18448 байт."},
        {"nine.tp", nullptr, TemplateFault::BadValues,
         "не является шаблоном тарифной программы: в нем есть значения, которые не являются временем, "
         "датой или номером тарифа."},
        {"eight.tp", &kJx6Rules, TemplateFault::NotForMeter,
         "содержит тарифную программу не для этого счетчика: в ней есть тарифы, точки переключения или "
         "особые даты, которых счетчик этой группы не имеет."},
        {"eight.tp", &kNrRules, TemplateFault::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TarifTemplateFile image{};
        const TemplateFault fault = c.rules != nullptr ? readTemplateFile(path(c.file), image, *c.rules)
                                                       : readTemplateFile(path(c.file), image);
        EXPECT_EQ(fault, c.fault);
        const std::string expected = c.reason.empty() ? "" : "Файл \"" + path(c.file) + "\" " + c.reason;
        EXPECT_EQ(templateRefusal(fault, path(c.file)), expected);
    }
    // The file dialogs give Windows-1251 names; a UTF-8 name is shown as it is.
    EXPECT_EQ(templateRefusal(TemplateFault::Unreadable, "/tmp/\xF8\xE0\xE1\xEB\xEE\xED.tp"),
              "Файл \"/tmp/шаблон.tp\" не удалось прочитать.");
    EXPECT_EQ(templateRefusal(TemplateFault::Unreadable, "/tmp/шаблон.tp"),
              "Файл \"/tmp/шаблон.tp\" не удалось прочитать.");
}

TEST_F(TemplateFileTest, AFailedSaveLeavesTheOldFileWhole) {
    writeBytes(path("old.tp"), "old program");
    std::string error;
    // The target is a folder that cannot be replaced by a file.
    fs::create_directories(path("old.tp.d/inner"));
    EXPECT_FALSE(writeTemplateFile(path("old.tp.d"), program(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(path("old.tp.d/inner")));
    EXPECT_FALSE(writeTemplateFile(path("no-such-folder/x.tp"), program(), &error));
    EXPECT_EQ(readBytes(path("old.tp")), "old program");
    ASSERT_TRUE(writeTemplateFile(path("old.tp"), program(), &error)) << error;
    EXPECT_EQ(readBytes(path("old.tp")), imageBytes(program()));
}

// A pipe picked in the open dialog must not keep the program waiting for a
// writer: it is no template, and is refused at once.
TEST_F(TemplateFileTest, APipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(path("pipe.tp").c_str(), 0600), 0);
    TarifTemplateFile image = program();
    std::string problem;
    auto read = std::async(std::launch::async, [&] { return readTemplateFile(path("pipe.tp"), image, &problem); });
    const bool answered = read.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    // Lets a reader that waits for a writer go, so the test ends either way.
    if (!answered) ::close(::open(path("pipe.tp").c_str(), O_WRONLY | O_NONBLOCK));
    EXPECT_TRUE(answered);
    EXPECT_EQ(read.get(), TemplateFault::Unreadable);
    // The refusal says why, as every file message does.
    EXPECT_NE(templateRefusal(TemplateFault::Unreadable, path("pipe.tp"), problem)
                  .find(path("pipe.tp") + ": это не обычный файл (устройство, канал или сокет)"),
              std::string::npos);
    EXPECT_EQ(imageBytes(image), imageBytes(program()));
}

// The folder the user saves into may be a link (a documents folder kept
// elsewhere): the template goes where the user chose.
TEST_F(TemplateFileTest, SavesIntoAFolderThatIsALink) {
    fs::create_directories(folder_ / "real");
    fs::create_directory_symlink(folder_ / "real", folder_ / "Документы");
    std::string error;
    ASSERT_TRUE(writeTemplateFile(path("Документы/day.tp"), program(), &error)) << error;
    EXPECT_EQ(readBytes(path("real/day.tp")), imageBytes(program()));
}

}  // namespace
}  // namespace varkell::visual
