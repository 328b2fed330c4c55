// The splash window: its built-in frames, the 50 ms steps, a click that
// closes it early, and its place in the start-up before the login.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "host/main_window.h"
#include "host/splash/form_start.h"
#include "platform/jpeg_image.h"
#include "host/splash/splash_frames.h"
#include "host/tests/test_support.h"
#include "platform/ini_file.h"

namespace varkell::host {
namespace {

// splashFrames gives kSplashFrameCount built-in frames. Each starts with the JPEG SOI bytes,
// decodes, and matches the size of the first frame; the last frame differs from the first.
TEST(SplashFramesTest, EveryFrameIsAJpegPictureOfOneSize) {
    test::ensureApplication();
    const auto frames = splashFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kSplashFrameCount));
    QImage first;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        ASSERT_GT(frames[n].size, 2u);
        EXPECT_EQ(frames[n].data[0], 0xFF);  // SOI
        EXPECT_EQ(frames[n].data[1], 0xD8);
        const QImage image = platform::decodeJpeg(frames[n].data, frames[n].size);
        ASSERT_FALSE(image.isNull()) << n;
        if (n == 0) first = image;
        EXPECT_EQ(image.size(), first.size()) << n;
    }
    EXPECT_NE(platform::decodeJpeg(frames.back().data, frames.back().size), first);  // it moves
}

// decodeJpeg gives a null image for a header with no picture behind it, for plain text, and for a
// null pointer with zero size. The encode and decode round trip keeps the size and, being lossy,
// the green value only to within 8.
TEST(SplashFramesTest, BytesThatAreNoJpegGiveANullImage) {
    const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
    EXPECT_TRUE(platform::decodeJpeg(junk, sizeof junk).isNull());
    const uint8_t text[] = "not a picture at all";
    EXPECT_TRUE(platform::decodeJpeg(text, sizeof text).isNull());
    EXPECT_TRUE(platform::decodeJpeg(nullptr, 0).isNull());

    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(QColor(10, 200, 30));
    const std::vector<uint8_t> bytes = platform::encodeJpeg(picture);
    const QImage back = platform::decodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_NEAR(qGreen(back.pixel(20, 15)), 200, 8);
}

// A click 300 ms in ends exec early. The title gains two leading spaces, and the window stays on
// top with no frame.
TEST(SplashTest, AClickClosesItBeforeTheLastFrame) {
    test::ensureApplication();
    TStart splash(QStringLiteral("Varkell Professional"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("  Varkell Professional"));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    int frameAtClick = -1;
    QTimer::singleShot(300, &splash, [&] {
        frameAtClick = splash.frame();
        QTest::mouseClick(&splash, Qt::LeftButton);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    splash.exec();
    EXPECT_LT(elapsed.elapsed(), 3000);
    // A frame above 0 at the click shows the timer had already moved the picture on.
    EXPECT_GT(frameAtClick, 0);  // the frames were moving
    EXPECT_LT(splash.frame(), kSplashFrameCount - 1);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashTest, ItShowsEveryFrameAndClosesItself) {
    test::ensureApplication();
    TStart splash(QStringLiteral("Varkell Professional"));
    QElapsedTimer elapsed;
    elapsed.start();
    splash.exec();
    // 88 steps of 50 ms after the first frame.
    EXPECT_GE(elapsed.elapsed(), 88 * TStart::kFrameMs - 100);
    EXPECT_EQ(splash.frame(), kSplashFrameCount - 1);
}

// Splash=1 in [Programm] switches the splash off. The watch timer looks for the modal splash every
// 10 ms, records how many logins have happened so far and clicks the splash away. Zero logins at
// that moment shows the splash comes first, and each start logs in exactly once.
TEST(SplashTest, TheStartUpShowsItBeforeTheLoginUnlessSwitchedOff) {
    test::ensureApplication();
    for (const bool switchedOff : {false, true}) {
        test::ProgramFolder folder;
        platform::IniFile ini;
        ini.loadFromText(std::string("[Programm]\r\nSplash=") + (switchedOff ? "1" : "0") + "\r\n");
        ASSERT_TRUE(ini.save(folder.file("", "config.ini")));
        TForm1 window(folder.path());
        test::FakeUserGate* gate = test::installUserGate(window);
        bool splashSeen = false;
        int loginsBeforeSplash = -1;
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, watch, [&] {
            auto* splash = qobject_cast<TStart*>(QApplication::activeModalWidget());
            if (splash == nullptr) return;
            splashSeen = true;
            loginsBeforeSplash = gate->logins;
            QTest::mouseClick(splash, Qt::LeftButton);
        });
        watch->start(10);
        window.show();
        ASSERT_TRUE(window.startUp());
        watch->stop();
        EXPECT_EQ(splashSeen, !switchedOff);
        if (!switchedOff) {
            EXPECT_EQ(loginsBeforeSplash, 0);
        }
        EXPECT_EQ(gate->logins, 1);
    }
}

}  // namespace
}  // namespace varkell::host
