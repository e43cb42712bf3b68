#include "QtSoundPlayer.h"

#include "TempDir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdint>
#include <fstream>

namespace {
// Qt's sample cache leaks the file it reads when the sound is dropped mid-load, so each
// test lets loading end before the player goes; the monitor keeps its player for life.
void WaitUntilLoaded(const TQtSoundPlayer& player) {
    QElapsedTimer waited;
    waited.start();
    while (player.IsLoading() && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_FALSE(player.IsLoading());
}

// A short, valid 16-bit mono PCM WAV of silence.
void WriteWav(const std::string& path) {
    const uint32_t samples = 800, rate = 8000, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(0);
}
} // namespace

TEST(QtSoundPlayerTest, MissingFileIsSilentAndLoadsNothing) {
    TTempDir dir;
    TQtSoundPlayer player;
    player.Play(dir.File("no-such.wav"));
    player.Play("");
    EXPECT_EQ(player.EffectCount(), 0u);
}

TEST(QtSoundPlayerTest, EachFileIsLoadedOnceAndPlayingDoesNotBlock) {
    TTempDir dir;
    const std::string a = dir.File("a.wav"), b = dir.File("b.wav");
    WriteWav(a);
    WriteWav(b);
    TQtSoundPlayer player;
    for (int i = 0; i < 5; ++i)
        player.Play(a);
    player.Play(b);
    EXPECT_EQ(player.EffectCount(), 2u);
    WaitUntilLoaded(player); // playing meanwhile may neither block nor crash
}

TEST(QtSoundPlayerTest, AFileThatAppearsLaterIsPlayedThen) {
    TTempDir dir;
    const std::string late = dir.File("late.wav");
    TQtSoundPlayer player;
    player.Play(late);
    EXPECT_EQ(player.EffectCount(), 0u);
    WriteWav(late);
    player.Play(late);
    EXPECT_EQ(player.EffectCount(), 1u);
    WaitUntilLoaded(player);
}
