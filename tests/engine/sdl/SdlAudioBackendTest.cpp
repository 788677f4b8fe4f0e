// SDL2_mixer sound on SDL's dummy driver: effects with their volumes from a cache, music found
// by content, and the fall-back when no device opens.

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "SdlFixtures.h"
#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"
#include "engine/platform/sdl/SdlAudioBackend.h"

using namespace eng;

namespace {

// Plays small generated sounds through SdlAudioBackend and reads the result back from SDL_mixer's
// own volume, playing and paused queries. SetUp writes the files and points the FileUtils
// singleton at their folder before a test builds its backend, since the play calls name files by
// their path within that root. It also turns log recording on, for the tests that search the log
// after a failed load or a failed driver. PeakLimiter is tested apart, on plain sample arrays
// without a device.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogRecording(true);
        AudioEngine::getInstance()->setRecording(true);
        assets.wav("fx.wav", 400);
        assets.wav("tune.mp3", 400);  // WAV data under an MP3 name
        FileUtils::getInstance()->setAssetRoot(assets.root());
    }
    sdltest::TempAssets assets;
};

}  // namespace

TEST_F(SdlAudioBackendTest, EffectsPlayAtGainTimesEffectsVolumeWithOneDecodeAPath) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    audio.setEffectsVolume(0.5f);
    audio.playEffect(1, "fx.wav", true, 1.0f, -1.0f, 0.5f);
    audio.playEffect(2, "fx.wav", true, 1.0f, 0.0f, 1.0f);
    const int first = audio.channelOf(1), second = audio.channelOf(2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // Every source is mixed with the headroom the limiter takes back at the end.
    constexpr int full = MIX_MAX_VOLUME / SdlAudioBackend::kMixHeadroom;
    // Gain times effects volume: 0.5 * 0.5 leaves a quarter of full for the first, 1.0 * 0.5
    // leaves half for the second. Passing -1 to Mix_Volume only reads the value.
    EXPECT_EQ(Mix_Volume(first, -1), full / 4);
    EXPECT_EQ(Mix_Volume(second, -1), full / 2);
    EXPECT_EQ(audio.cachedEffects(), 1u);

    audio.setEffectsVolume(1.0f);
    EXPECT_EQ(Mix_Volume(first, -1), full / 2) << "a volume change reaches effects already playing";
    EXPECT_EQ(Mix_Volume(second, -1), full);

    // Lines logged so far are dropped, so the match below can only come from the failed play.
    clearLogLines();
    audio.playEffect(3, "missing.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(audio.channelOf(3), -1);
    EXPECT_TRUE(logContains("audio", "missing.wav"));

    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioBackendTest, MusicIsDecodedByContentAndFollowsPauseResumeVolumeAndStop) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    audio.playMusic("tune.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the file's content, not its name, decides the decoder";
    audio.pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio.setMusicVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / SdlAudioBackend::kMixHeadroom / 4);
    audio.stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudioBackendTest, WithoutAWorkingDeviceItFallsBackToTheDummyDriver) {
    // The name is set both in the environment and as an override hint, so SDL gets no usable
    // driver by either route.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    clearLogLines();
    SdlAudioBackend audio;
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driverName(), "dummy");
    EXPECT_TRUE(logContains("audio", "dummy driver"));
    audio.playEffect(1, "fx.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(audio.channelOf(1), 0);
}

TEST_F(SdlAudioBackendTest, TheMixRunsInFloatsUnderALimiter) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    ASSERT_NE(audio.limiter(), nullptr) << "the device opens in floats, so the limiter sees the unclipped sum";
}

TEST(PeakLimiter, NoSampleOfALoudMixPassesTheCeilingAndAQuietOnePassesUnchanged) {
    // The first argument acts as a fixed boost: 0.75 doubled peaks at 1.5, so the gain must sink
    // to about 0.58 to hold 0.87. The quiet tone doubles to 0.2 at most and needs no cut.
    PeakLimiter limiter(2.0f, 0.87f, 44100);
    // Three sounds at a quarter each meeting at their peaks, then silence, then a quiet tone.
    std::vector<float> loud(2 * 4410), quiet(2 * 44100);
    // Samples are interleaved stereo, and i / 2 gives both channels of a frame the same value.
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = 0.75f * std::sin(0.05f * float(i / 2));
    limiter.process(loud.data(), int(loud.size() / 2), 2);
    float peak = 0.0f;
    for (float s : loud) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 0.87f);
    EXPECT_GT(peak, 0.85f) << "turned down to the ceiling, not below it";
    EXPECT_LT(limiter.gain(), 1.0f);

    for (std::size_t i = 0; i < quiet.size(); ++i) quiet[i] = 0.1f * std::sin(0.05f * float(i / 2));
    std::vector<float> before = quiet;
    limiter.process(quiet.data(), int(quiet.size() / 2), 2);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << "recovered within a second";
    // Only the second half is compared, to leave the gain time to climb back: sample 44100 is
    // frame 22050, half a second in.
    for (std::size_t i = quiet.size() / 2; i < quiet.size(); ++i) ASSERT_FLOAT_EQ(quiet[i], 2.0f * before[i]) << i;
}
