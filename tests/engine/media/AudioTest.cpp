// The audio facade: the state every backend shares, the record of calls, what reaches the device.

#include "MediaFixture.h"

#include <cmath>

namespace mediatest {
namespace {

using eng::AudioEngine;

/// Writes down what the device was told, one line a call.
class DeviceLog : public eng::AudioBackend {
public:
    // The list is borrowed, so it must outlive this backend.
    explicit DeviceLog(std::vector<std::string>* out) : out_(out) {}
    void playMusic(const std::string& path, bool loop) override { out_->push_back("music " + path + (loop ? " loop" : "")); }
    void pauseMusic() override { out_->push_back("pause"); }
    void resumeMusic() override { out_->push_back("resume"); }
    void stopMusic() override { out_->push_back("stop"); }
    // std::to_string writes six decimals, which is why the tests expect texts such as "0.500000".
    void setMusicVolume(float v) override { out_->push_back("musicVolume " + std::to_string(v)); }
    // Only the id and the path are written down. Loop, pitch, pan and gain are checked on the
    // facade's own record instead.
    void playEffect(unsigned id, const std::string& path, bool, float, float, float) override {
        out_->push_back("effect " + std::to_string(id) + " " + path);
    }
    void stopAllEffects() override { out_->push_back("stopEffects"); }
    void setEffectsVolume(float v) override { out_->push_back("effectsVolume " + std::to_string(v)); }

private:
    std::vector<std::string>* out_;
};

class AudioTest : public MediaTest {
protected:
    // Several tests compare `device` whole without clearing it first, so attaching a backend to an
    // idle facade here must leave the list empty.
    void SetUp() override {
        MediaTest::SetUp();
        audio->setBackend(std::make_unique<DeviceLog>(&device));
    }
    void TearDown() override {
        // The facade is a single instance that outlives the test, while the backend points into
        // this fixture. It has to go before `device` is destroyed.
        audio->setBackend(nullptr);
        MediaTest::TearDown();
    }
    // The recorded calls reduced to their names, in order, for comparing whole sequences at once.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& call : audio->calls()) out.push_back(call.op);
        return out;
    }
    AudioEngine* audio = AudioEngine::getInstance();
    std::vector<std::string> device;
};

TEST_F(AudioTest, ABackendThatComesLateIsBroughtToWhatPlaysNow) {
    struct Case {
        const char* name;
        bool pause;
        std::vector<std::string> heard;
    };
    writeAsset("sounds/late.mp3", "music");
    const std::string path = eng::FileUtils::getInstance()->fullPathFor("sounds/late.mp3");
    // Volumes come before the music so that it starts at the right loudness, and the pause comes
    // last because it needs music to act on.
    for (const Case& c : {Case{"playing", false, {"musicVolume 0.500000", "effectsVolume 0.250000", "music " + path + " loop"}},
                          Case{"paused", true, {"musicVolume 0.500000", "effectsVolume 0.250000", "music " + path + " loop", "pause"}}}) {
        // With no backend attached, the calls below change only the facade's state. This also
        // drops the backend left by the previous round.
        audio->setBackend(nullptr);
        audio->reset();
        audio->playBackgroundMusic("sounds/late.mp3", true);
        if (c.pause) audio->pauseBackgroundMusic();
        audio->setBackgroundMusicVolume(0.5f);
        audio->setEffectsVolume(0.25f);
        // Missing from both expected lists: an effect asked for before the backend came is not
        // played late.
        audio->playEffect("sounds/late.mp3");
        device.clear();
        audio->attachLateBackend(std::make_unique<DeviceLog>(&device));
        EXPECT_EQ(device, c.heard) << c.name;
    }
    // Music whose file is missing stays in the facade's state only, as it did when it began.
    audio->setBackend(nullptr);
    audio->reset();
    audio->playBackgroundMusic("no-such-music.mp3", true);
    device.clear();
    audio->attachLateBackend(std::make_unique<DeviceLog>(&device));
    // The volumes are back at 1 because of the reset, and they are passed on even though there is
    // no music to start.
    EXPECT_EQ(device, (std::vector<std::string>{"musicVolume 1.000000", "effectsVolume 1.000000"}));
}

// Playing means begun and not yet stopped, so a pause leaves it true and only the separate paused
// flag changes.
TEST_F(AudioTest, MusicPlaysUntilStoppedEvenWhilePaused) {
    audio->playBackgroundMusic("sounds/theme.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "sounds/theme.mp3");

    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    // A second pause changes nothing. It is recorded like the first, but the device hears a single
    // "pause".
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "");
    // With nothing to resume, the call must not bring the stopped music back. It too appears in
    // the record and not at the device.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    EXPECT_EQ(ops(), (std::vector<std::string>{"playMusic", "pauseMusic", "pauseMusic", "resumeMusic", "stopMusic", "resumeMusic"}));
    EXPECT_TRUE(audio->calls()[0].loop);
    EXPECT_EQ(audio->calls()[0].file, "sounds/theme.mp3");
    // The device hears asset names as full paths, and only the changes that mean something.
    EXPECT_EQ(device, (std::vector<std::string>{"music " + assets() + "/sounds/theme.mp3 loop", "pause", "resume", "stop"}));
}

TEST_F(AudioTest, EffectsGetIdsAndEveryCallIsRecorded) {
    const unsigned first = audio->playEffect("sounds/honk.wav");
    const unsigned second = audio->playEffect("sounds/honk.wav", true, 1.5f, -0.5f, 0.25f);
    // Zero is not a valid effect id, and playing the same file twice gives two different ids.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio->stopAllEffects();

    ASSERT_EQ(ops(), (std::vector<std::string>{"playEffect", "playEffect", "stopAllEffects"}));
    // The second call is the one with every argument set away from the first call's, so a value
    // dropped or swapped on the way to the record shows up.
    const eng::AudioCall& call = audio->calls()[1];
    EXPECT_EQ(call.file, "sounds/honk.wav");
    EXPECT_TRUE(call.loop);
    EXPECT_EQ(call.id, second);
    EXPECT_FLOAT_EQ(call.pitch, 1.5f);
    EXPECT_FLOAT_EQ(call.pan, -0.5f);
    EXPECT_FLOAT_EQ(call.gain, 0.25f);
    EXPECT_EQ(device.back(), "stopEffects");
    EXPECT_EQ(device[1], "effect " + std::to_string(second) + " " + assets() + "/sounds/honk.wav");
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float asked;
        float kept;
    };
    // NaN has a row of its own because every ordered comparison with it is false, so a clamp built
    // on comparisons alone could let it through. It must end up as 0.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{2.0f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
        SCOPED_TRACE(c.asked);
        audio->setBackgroundMusicVolume(c.asked);
        audio->setEffectsVolume(c.asked);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(audio->getEffectsVolume(), c.kept);
        // The effects volume was set last, so it is the newest entry, and the record holds the
        // clamped value: asked for 2, it keeps 1.
        EXPECT_EQ(audio->calls().back().op, "effectsVolume");
        EXPECT_EQ(audio->calls().back().value, c.kept);
    }
}

TEST_F(AudioTest, MissingSoundIsRecordedAndLoggedButNeverReachesTheDevice) {
    audio->playBackgroundMusic("sounds/lost.mp3", false);
    audio->playEffect("sounds/lost.wav");
    audio->playEffect("sounds/lost.wav");
    // The facade's state follows the request and not the file, so the game sees its music as
    // playing even when nothing can be heard.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->calls().size(), 3u);
    EXPECT_TRUE(device.empty());
    // Two requests for the same lost effect give two records but one log line, which keeps a
    // repeated sound from flooding the log.
    EXPECT_EQ(countLog("media", "missing file sounds/lost.wav"), 1);
    EXPECT_EQ(countLog("media", "missing file sounds/lost.mp3"), 1);
}

TEST_F(AudioTest, AnMp3NameIsServedByTheOggThePackHolds) {
    // A few bytes are enough, since only the names are looked up and DeviceLog does not open the
    // files.
    writeAsset("sounds/chime.ogg", "OggS");
    writeAsset("sounds/tune.ogg", "OggS");
    writeAsset("sounds/old.mp3", "ID3");
    audio->playBackgroundMusic("sounds/tune.mp3", true);
    audio->playEffect("sounds/chime.mp3");
    // This one exists under its own name and is used as it is.
    audio->playEffect("sounds/old.mp3");
    // The fallback is for mp3 names only. A wav name with just an ogg beside it counts as missing,
    // uses up no device call and is the one name noted as missing.
    audio->playEffect("sounds/chime.wav");
    const std::string root = assets() + "/sounds/";
    EXPECT_EQ(device, (std::vector<std::string>{"music " + root + "tune.ogg loop", "effect 1 " + root + "chime.ogg",
                                                "effect 2 " + root + "old.mp3"}));
    // The game's own names stay in the record and in what it asked for.
    EXPECT_EQ(audio->calls()[1].file, "sounds/chime.mp3");
    EXPECT_EQ(eng::FileUtils::getInstance()->missingNames(), (std::set<std::string>{"sounds/chime.wav"}));
}

TEST_F(AudioTest, ResetReturnsToSilenceAndKeepsTheBackend) {
    audio->playBackgroundMusic("sounds/theme.mp3", true);
    audio->pauseBackgroundMusic();
    audio->setBackgroundMusicVolume(0.2f);
    audio->setEffectsVolume(0.3f);
    audio->playEffect("sounds/honk.wav");
    // Cleared so that whatever the device hears next comes from reset() itself.
    device.clear();

    audio->reset();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_FALSE(device.empty());
    device.clear();
    // Exactly one line shows that the backend is still attached and that the effect brings no
    // leftover calls with it.
    audio->playEffect("sounds/honk.wav");
    EXPECT_EQ(device.size(), 1u);
}

TEST_F(AudioTest, WithoutRecordingNoCallIsKeptAndTheDeviceStillHearsEverything) {
    audio->setRecording(false);
    for (int i = 0; i < 1000; ++i) {
        audio->playEffect("sounds/honk.wav");
        audio->setEffectsVolume(0.5f);
    }
    audio->playBackgroundMusic("sounds/theme.mp3", true);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "sounds/theme.mp3");
    // 1000 effects, 1000 volume changes and one start of music. Setting the same volume again is
    // still passed on each time, unlike a repeated pause.
    EXPECT_EQ(device.size(), 2001u);

    audio->setRecording(true);
    audio->playEffect("sounds/honk.wav");
    // Calls made while recording was off do not turn up once it is on again.
    EXPECT_EQ(ops(), std::vector<std::string>{"playEffect"});
    audio->setRecording(false);
    EXPECT_TRUE(audio->calls().empty()) << "switching recording off forgets what was kept";
    // Left switched on, since later tests share this one facade and read its record.
    audio->setRecording(true);
}

}  // namespace
}  // namespace mediatest
