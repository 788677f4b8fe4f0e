#include "autopilot/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "main/Runner.h"
#include "race/Controls.h"
#include "race/DrivingButtons.h"
#include "race/HelloWorld.h"
#include "race/HelpingHand.h"
#include "race/RaceProbe.h"
#include "vehicles/Car.h"

namespace autopilot {

namespace {

// Design points (1024 x 768 layout, y up) of the buttons' centres, where the runner's fingers land.
constexpr float kForwardX = kDesignWidth - drivingbuttons::kForwardFromRight;
constexpr float kBackX = kDesignWidth - drivingbuttons::kBackFromRight;
constexpr float kPedalY = drivingbuttons::kPedalY;
constexpr float kJumpX = drivingbuttons::kJumpX;
constexpr float kJumpY = drivingbuttons::kJumpY;
constexpr int kForwardFinger = 0;
constexpr int kJumpFinger = 1;
constexpr int kBackFinger = 2;
constexpr int kStrayFinger = 3;
/// Where a child's stray taps land: the open sky of the race, clear of the HUD and the buttons.
constexpr float kStrayLeft = 450.0f, kStrayRight = 800.0f, kStrayLow = 300.0f, kStrayHigh = 550.0f;

// The runner gets this same rate, so a frame count divided by it is game time, whatever the real
// speed of the run.
constexpr double kFps = 60.0;
// Counted down once per pass of the drive loop, so the jump button is held for three frames, or
// 0.05 s.
constexpr int kJumpTapFrames = 3;
/// Longest drive back towards the stall point before jumping anyway.
constexpr float kRunUpLimitSeconds = 3.0f;
/// Stalls closer than this to the last one are further tries at the same spot.
constexpr float kSameSpotMetres = 1.5f;
/// Below this the car has left the road.
constexpr float kLostBelowMetres = -20.0f;
/// Higher than the jump's take-off by this much counts as still in the air.
constexpr float kAirborneMetres = 1.0f;
// At 60 frames a second this allows 300 frames for the race scene to appear before the attempt is
// called off.
constexpr double kArriveLimitSeconds = 5.0;

// mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
// buffer. The result is empty when no directory could be made.
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "critterdrive-autopilot-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// Null while another scene is running or the layer is not yet a direct child of the scene, so
// callers also use it to ask whether the race is on screen.
HelloWorld* runningRace() {
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != "HelloWorld") return nullptr;
    for (auto* child : scene->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child)) return race;
    return nullptr;
}

std::string point(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof text, "%g %g", double(x), double(y));
    return text;
}

/// Height of the road's edge under `x` (the static edges of the ground body), or 0 off the edges.
float roadHeight(b2World* world, float x) {
    // The first edge that spans x wins. The height is interpolated along it: for an edge from (10,
    // 2) to (14, 4), x = 11 gives 2 + 2 * 1 / 4 = 2.5. Requiring b.x > a.x passes over vertical
    // edges, which would divide by zero, and edges stored right to left.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_staticBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_edge) continue;
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            const b2Vec2 a = body->GetWorldPoint(edge->m_vertex1), b = body->GetWorldPoint(edge->m_vertex2);
            if (x >= a.x && x <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return 0.0f;
}

// Matches on identity: the body's user data is taken as a node pointer and only compared with the
// race's obstacle sprites, not followed.
bool isObstacle(const HelloWorld* race, b2Body* body) {
    const auto* node = reinterpret_cast<const eng::Node*>(body->GetUserData().pointer);
    for (const eng::Sprite* o : race->getObstacles())
        if (o == node) return true;
    return false;
}

b2AABB boundsOf(const b2Body* body) {
    b2AABB box;
    // The box starts inside out so that the first Combine takes on the fixture's own bounds. A
    // body without fixtures returns it still inverted.
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB part;
        f->GetShape()->ComputeAABB(&part, body->GetTransform(), 0);
        box.Combine(part);
    }
    return box;
}

/// Where and how the car stands, for a failure's reason: its tilt, the obstacles touching it, and
/// every obstacle within 8 m: frozen or loose, its size, where it starts and ends from the car's
/// centre, and how high its bottom and top stand over the road under it (a bottom well above
/// the road is an obstacle resting on another).
std::string describeStall(HelloWorld* race) {
    if (!race) return "race not on screen";
    Car* car = race->getCar();
    b2Body* chassis = car ? car->getBody() : nullptr;
    if (!chassis) return "no car";
    std::ostringstream s;
    // The angle grows with each full turn, so it is folded into -180 to 180: 560 degrees leaves
    // 200 after fmod and is reported as -160.
    float tilt = std::fmod(chassis->GetAngle() * 180.0f / b2_pi, 360.0f);
    if (tilt > 180.0f) tilt -= 360.0f;
    if (tilt < -180.0f) tilt += 360.0f;
    s << "tilt " << std::lround(tilt) << " deg";
    const float cx = chassis->GetPosition().x;
    for (b2Body* body = chassis->GetWorld()->GetBodyList(); body; body = body->GetNext()) {
        if (!isObstacle(race, body)) continue;
        const char* kind = body->GetType() == b2_staticBody ? "frozen" : "loose";
        // Box2D keeps a contact as soon as two bounding boxes overlap, so IsTouching is needed to
        // tell real contact from mere closeness. Contacts are listed before the distance check
        // below, so that check cannot drop them.
        for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            const b2Body* other = e->other;
            if (!e->contact->IsTouching()) continue;
            const char* part = other == chassis               ? "chassis"
                               : other == car->wheelPartBody   ? "wheel part"
                               : other == car->frontWheelBody  ? "front wheel"
                               : other == car->rearWheelBody   ? "rear wheel"
                                                               : nullptr;
            if (part) s << "; the " << part << " touches a " << kind << " obstacle";
        }
        const b2AABB box = boundsOf(body);
        if (box.upperBound.x < cx - 8.0f || box.lowerBound.x > cx + 8.0f) continue;
        // The road is sampled under the middle of the obstacle, so on a slope the bottom and top
        // heights are relative to that one point.
        const float road = roadHeight(chassis->GetWorld(), 0.5f * (box.lowerBound.x + box.upperBound.x));
        char text[200];
        // Positions are relative to the chassis: with the car at 10 m, an obstacle spanning 12 to
        // 13.5 m prints as from +2.0 to +3.5.
        std::snprintf(text, sizeof text, "; %s %.1f x %.1f m from %+.1f to %+.1f m, bottom %.1f top %.1f m over the road",
                      kind, double(box.upperBound.x - box.lowerBound.x), double(box.upperBound.y - box.lowerBound.y),
                      double(box.lowerBound.x - cx), double(box.upperBound.x - cx), double(box.lowerBound.y - road),
                      double(box.upperBound.y - road));
        s << text;
    }
    return s.str();
}

/// One attempt: a fresh game, the race started, then one input decision per frame.
class Player {
public:
    // Race and strategy are copied, and the random engine starts from the strategy's seed, so the
    // same strategy draws the same sequence in each attempt.
    Player(const Race& race, const Strategy& strategy, bool record)
        : race_(race), strategy_(strategy), record_(record), random_(strategy.seed),
          trace_(race.trace) {}

    Outcome run() {
        const std::string dataDir = makeTempDir();
        eng::setLogEcho(false);
        eng::clearLogLines();
        eng::clearShownMessages();
        resetGameGlobals();
        installDesktopActivityStandIn(true);
        {
            runner::Options options;
            options.size = race_.size;
            options.dataDir = dataDir;
            options.seed = race_.gameSeed;
            options.fps = kFps;
            runner::Runner runner(options);
            runner_ = &runner;
            runner.launch();
            if (race_.helpingHandOff) line("set HelpingHandOff bool true");
            if (race_.littleDriver) line("set LittleDriver bool true");
            if (strategy_.style == Style::Searching)
                drive();
            else
                driveAsChild();
            readHelpCounts();
            if (record_) outcome_.endState = runner.stateJson();
            runner_ = nullptr;
        }
        eng::ReleasePool::drain();
        eng::UserDefault::getInstance()->resetInMemory();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        outcome_.strategy = strategy_.name;
        return outcome_;
    }

private:
    // A stall in Drive leads either straight to a jump or through Backup and RunUp to one. The
    // jump returns to Drive, by way of Lifted when the strategy takes the forward finger off.
    enum class Phase { Drive, Backup, RunUp, Lifted };

    // Sends one command to the runner and, when recording, adds it to the script only after the
    // runner has accepted it. A refused command aborts the process.
    void line(const std::string& text) {
        std::string error;
        std::ostringstream ignored;
        if (!runner_->runLine(text, 0, ignored, error)) {
            std::fprintf(stderr, "autopilot: runner refused '%s': %s\n", text.c_str(), error.c_str());
            std::abort();
        }
        if (!record_) return;
        // Single frames in a row are merged, so "frames 7" followed by "frames 1" becomes "frames
        // 8"; the 7 in the strtol call skips the word and its space. Any other command in between
        // starts a new entry, which keeps each input at its exact frame.
        if (text == "frames 1" && !outcome_.script.empty() && outcome_.script.back().rfind("frames ", 0) == 0) {
            const long n = std::strtol(outcome_.script.back().c_str() + 7, nullptr, 10);
            outcome_.script.back() = "frames " + std::to_string(n + 1);
        } else {
            outcome_.script.push_back(text);
        }
    }
    // The one place where frames_ advances. Stepping the runner by another route would put now()
    // and the timers out of step with the game.
    void frame() { line("frames 1"); ++frames_; }
    double now() const { return double(frames_ - startFrame_) / kFps; }
    // An empty range returns low without using up a random number, so the default back-up of 0.7
    // to 0.7 is exactly 0.7 and leaves later draws unchanged.
    float draw(float low, float high) {
        if (!(high > low)) return low;
        return std::uniform_real_distribution<float>(low, high)(random_);
    }

    void forwardDown() { line("down " + std::to_string(kForwardFinger) + " " + point(kForwardX, kPedalY)); forwardHeld_ = true; }
    void forwardUp() { line("up " + std::to_string(kForwardFinger)); forwardHeld_ = false; }
    /// A touch event of another finger decides the pedals from that finger alone; a real finger
    /// resting on the pedal moves a little and puts the pedal back at once.
    void forwardNudge() {
        if (!forwardHeld_) return;
        // Switches between the pedal's centre and one point to its right, so each nudge is a real
        // change of position while the finger stays on the pedal.
        nudge_ = !nudge_;
        line("move " + std::to_string(kForwardFinger) + " " + point(kForwardX + (nudge_ ? 1.0f : 0.0f), kPedalY));
    }

    void tapJumpDown() {
        // Read before the press, since the press may itself change the lock. A tap on a closed
        // lock still puts the finger down but counts no jump and arms no second one.
        const bool open = _touchOnGrass == JumpLock::Open;
        line("down " + std::to_string(kJumpFinger) + " " + point(kJumpX, kJumpY));
        forwardNudge();
        jumpFingerFrames_ = kJumpTapFrames;
        if (open) {
            ++outcome_.jumps;
            takeOffY_ = probeRunningRace().carY;
            secondJumpDue_ = strategy_.secondJump;
        }
    }

    /// Starts the race and waits for it to come on screen; false (with the reason) if it never does.
    bool startRace() {
        line("race " + std::to_string(race_.theme) + " " + std::to_string(race_.car) + " " + std::to_string(race_.level));
        while (!runningRace() && frames_ < long(kArriveLimitSeconds * kFps)) frame();
        startFrame_ = frames_;
        if (!runningRace()) {
            outcome_.why = "the race never came on screen";
            return false;
        }
        outcome_.flagX = eng::toMetres(probeRunningRace().flagX);
        return true;
    }

    void drive() {
        if (!startRace()) return;
        forwardDown();
        Phase phase = Phase::Drive;
        double phaseEnds = 0;
        float stalledFor = 0;
        float lead = 0;
        bool gaveUp = false;

        while (now() < race_.limitSeconds) {
            if (levelClear == 1) {
                outcome_.finished = true;
                break;
            }
            const RaceProbe probe = probeRunningRace();
            if (!probe.active) {
                outcome_.why = "the race left the screen";
                break;
            }
            if (probe.carX > progressMark_ + 1.0f) {
                progressMark_ = probe.carX;
                progressAt_ = now();
            }
            outcome_.furthest = std::max(outcome_.furthest, probe.carX);
            if (race_.giveUpSeconds > 0 && now() - progressAt_ > race_.giveUpSeconds) {
                gaveUp = true;
                break;
            }
            if (trace_ && frames_ % 15 == 0) traceLine(probe, phase);
            if (probe.carY < kLostBelowMetres) {
                outcome_.why = "fell off the road";
                break;
            }

            if (jumpFingerFrames_ > 0 && --jumpFingerFrames_ == 0) {
                line("up " + std::to_string(kJumpFinger));
                forwardNudge();
            }
            if (secondJumpDue_ && _touchOnGrass == JumpLock::Open && jumpFingerFrames_ == 0) {
                secondJumpDue_ = false;
                if (probe.carY > takeOffY_ + kAirborneMetres) tapJumpDown();
            }

            if (pendingFinger_ >= 0 && --pendingFrames_ <= 0) {
                if (pendingFinger_ == kForwardFinger)
                    forwardDown();
                else
                    line("down " + std::to_string(kBackFinger) + " " + point(kBackX, kPedalY));
                pendingFinger_ = -1;
            }
            if (strategy_.jumpAhead > 0 && phase == Phase::Drive && forwardHeld_ && _touchOnGrass == JumpLock::Open &&
                jumpFingerFrames_ == 0 && obstacleWithin(strategy_.jumpAhead))
                startJump(phase, phaseEnds);

            switch (phase) {
                case Phase::Drive:
                    stalledFor = probe.speed < strategy_.stallSpeed ? stalledFor + float(1.0 / kFps) : 0.0f;
                    if (stalledFor >= strategy_.stallSeconds && _touchOnGrass == JumpLock::Open && jumpFingerFrames_ == 0) {
                        stalledFor = 0;
                        if (std::fabs(probe.carX - outcome_.stuckX) < kSameSpotMetres && outcome_.triesAtStuck > 0) {
                            ++outcome_.triesAtStuck;
                        } else {
                            outcome_.stuckX = probe.carX;
                            outcome_.triesAtStuck = 1;
                        }
                        const int every = strategy_.backupEvery;
                        if (every > 0 && outcome_.triesAtStuck % every == 0) {
                            ++outcome_.backups;
                            forwardUp();
                            pressLater(kBackFinger);
                            phase = Phase::Backup;
                            phaseEnds = now() + draw(strategy_.backupMin, strategy_.backupMax);
                            lead = draw(strategy_.leadMin, strategy_.leadMax);
                        } else {
                            startJump(phase, phaseEnds);
                        }
                    }
                    break;
                case Phase::Backup:
                    if (now() >= phaseEnds && pendingFinger_ < 0) {
                        line("up " + std::to_string(kBackFinger));
                        pressLater(kForwardFinger);
                        phase = Phase::RunUp;
                        phaseEnds = now() + kRunUpLimitSeconds;
                    }
                    break;
                case Phase::RunUp:
                    if ((probe.carX >= outcome_.stuckX - lead || now() >= phaseEnds) && _touchOnGrass == JumpLock::Open &&
                        jumpFingerFrames_ == 0)
                        startJump(phase, phaseEnds);
                    break;
                case Phase::Lifted:
                    if (now() >= phaseEnds) {
                        forwardDown();
                        phase = Phase::Drive;
                    }
                    break;
            }
            frame();
        }
        outcome_.seconds = now();
        if (!outcome_.finished && outcome_.why.empty()) {
            const RaceProbe probe = probeRunningRace();
            char text[200];
            if (probe.speed >= strategy_.stallSpeed)
                std::snprintf(text, sizeof text, "still driving at %.1f m/s at %.1f m when time ran out: ",
                              double(probe.speed), double(probe.carX));
            else
                std::snprintf(text, sizeof text, "stuck at %.1f m after %d tries there: ", double(outcome_.stuckX),
                              outcome_.triesAtStuck);
            outcome_.why = (gaveUp ? std::string("no progress for a while, gave up; ") : std::string()) + text +
                           describeStall(runningRace());
        }
        if (forwardHeld_) forwardUp();
    }

    /// Forward held from the start; a child also taps jump, lifts the forward finger and taps
    /// elsewhere now and then, never looking at where the car is.
    void driveAsChild() {
        if (!startRace()) return;
        const bool child = strategy_.style == Style::Child;
        constexpr double kNever = 1e30;
        const Strategy& s = strategy_;
        double nextJump = child ? draw(s.jumpGapMin, s.jumpGapMax) : kNever;
        double nextLift = child ? draw(s.liftGapMin, s.liftGapMax) : kNever;
        double liftEnds = -1;
        double nextStray = child ? draw(s.strayGapMin, s.strayGapMax) : kNever;
        int strayFrames = 0;
        forwardDown();
        while (now() < race_.limitSeconds) {
            if (levelClear == 1) {
                outcome_.finished = true;
                break;
            }
            const RaceProbe probe = probeRunningRace();
            if (!probe.active) {
                outcome_.why = "the race left the screen";
                break;
            }
            outcome_.furthest = std::max(outcome_.furthest, probe.carX);
            if (probe.carY < kLostBelowMetres) {
                outcome_.why = "fell off the road";
                break;
            }
            if (trace_ && frames_ % 15 == 0) traceLine(probe, Phase::Drive);
            if (jumpFingerFrames_ > 0 && --jumpFingerFrames_ == 0) {
                line("up " + std::to_string(kJumpFinger));
                forwardNudge();
            }
            if (strayFrames > 0 && --strayFrames == 0) {
                line("up " + std::to_string(kStrayFinger));
                forwardNudge();
            }
            if (now() >= nextJump && jumpFingerFrames_ == 0) {
                tapJumpDown();
                nextJump = now() + draw(s.jumpGapMin, s.jumpGapMax);
            }
            if (liftEnds < 0 && now() >= nextLift) {
                forwardUp();
                liftEnds = now() + draw(s.liftMin, s.liftMax);
            } else if (liftEnds >= 0 && now() >= liftEnds) {
                forwardDown();
                liftEnds = -1;
                nextLift = now() + draw(s.liftGapMin, s.liftGapMax);
            }
            if (now() >= nextStray && strayFrames == 0) {
                line("down " + std::to_string(kStrayFinger) + " " +
                     point(draw(kStrayLeft, kStrayRight), draw(kStrayLow, kStrayHigh)));
                forwardNudge();
                strayFrames = kJumpTapFrames;
                nextStray = now() + draw(s.strayGapMin, s.strayGapMax);
            }
            frame();
        }
        outcome_.seconds = now();
        if (!outcome_.finished && outcome_.why.empty()) {
            const RaceProbe probe = probeRunningRace();
            char text[160];
            std::snprintf(text, sizeof text, "at %.1f m, %.1f m/s when time ran out: ", double(probe.carX),
                          double(probe.speed));
            outcome_.why = text + describeStall(runningRace());
        }
        if (forwardHeld_) forwardUp();
    }

    void readHelpCounts() {
        HelloWorld* race = runningRace();
        const HelpingHand* hand = race ? race->getHelpingHand() : nullptr;
        if (!hand) return;
        outcome_.rolls = hand->counts().rolls;
        outcome_.pops = hand->counts().pops;
        outcome_.pushes = hand->counts().pushes;
        outcome_.jumpHints = hand->counts().jumpHints;
    }

    void traceLine(const RaceProbe& probe, Phase phase) {
        HelloWorld* race = runningRace();
        Car* car = race ? race->getCar() : nullptr;
        if (!car || !car->getBody()) return;
        const b2Body* body = car->getBody();
        const HelpingHand* hand = race->getHelpingHand();
        std::fprintf(stderr,
                     "t %.2f x %.2f y %.2f v %.2f vx %.2f tilt %.0f phase %d lock %d pedals %d%d "
                     "motors front %.0f/%.2f rear %.0f/%.2f (target rad/s / torque) help %d/%d/%d%s (rolls/pops/pushes)\n",
                     now(), double(probe.carX), double(probe.carY), double(probe.speed),
                     double(body->GetLinearVelocity().x), double(body->GetAngle() * 180.0f / b2_pi), int(phase),
                     int(_touchOnGrass), int(race->getControls() && race->getControls()->isAccelerating()),
                     int(race->getControls() && race->getControls()->isReversing()),
                     double(car->frontMotor->GetMotorSpeed()), double(car->frontMotor->GetMaxMotorTorque()),
                     double(car->rearMotor->GetMotorSpeed()), double(car->rearMotor->GetMaxMotorTorque()),
                     hand ? hand->counts().rolls : 0, hand ? hand->counts().pops : 0, hand ? hand->counts().pushes : 0,
                     hand && hand->isRolling() ? " rolling" : hand && hand->wantsJumpHint() ? " jump hint" : "");
    }

    /// Puts a finger on a pedal after the strategy's gap (at once without one).
    void pressLater(int finger) {
        // There is one waiting slot, and -1 means it is empty. With a gap, drive() counts down and
        // presses; without one, the press happens here before the next frame.
        pendingFinger_ = finger;
        pendingFrames_ = strategy_.pedalGapFrames;
        if (pendingFrames_ > 0) return;
        pendingFinger_ = -1;
        if (finger == kForwardFinger)
            forwardDown();
        else
            line("down " + std::to_string(kBackFinger) + " " + point(kBackX, kPedalY));
    }

    /// An obstacle's picture starts within `metres` ahead of the front of the car's picture.
    bool obstacleWithin(float metres) {
        HelloWorld* race = runningRace();
        if (!race || !race->getCar()->getSprite()) return false;
        const eng::Rect car = race->getCar()->getSprite()->getBoundingBox();
        for (const eng::Sprite* o : race->getObstacles()) {
            if (!o->isVisible()) continue;
            const eng::Rect box = o->getBoundingBox();
            // Measured from the car's right edge to the obstacle's left edge. With a reach of 2 m,
            // gaps of 1.4 and -0.3 both count, the second being a slight overlap, while -0.8 is
            // taken as already reached or passed.
            const float gap = eng::toMetres(box.getMinX() - car.getMaxX());
            if (gap > -0.5f && gap < metres) return true;
        }
        return false;
    }

    // phase and phaseEnds are drive()'s own locals, changed through references. The tap comes
    // before the forward finger lifts because its nudge works only on a held pedal; the lift then
    // has the last word.
    void startJump(Phase& phase, double& phaseEnds) {
        tapJumpDown();
        if (strategy_.holdForwardThroughJump) {
            phase = Phase::Drive;
        } else {
            forwardUp();
            phase = Phase::Lifted;
            phaseEnds = now() + strategy_.liftSeconds;
        }
    }

    Race race_;
    Strategy strategy_;
    bool record_;
    std::mt19937_64 random_;
    bool trace_;
    runner::Runner* runner_ = nullptr;
    Outcome outcome_;
    long frames_ = 0;
    long startFrame_ = 0;
    bool forwardHeld_ = false;
    bool nudge_ = false;
    int jumpFingerFrames_ = 0;
    float progressMark_ = -1e9f;
    double progressAt_ = 0;
    // Negative when no press is waiting, since 0 is a valid finger id.
    int pendingFinger_ = -1;
    int pendingFrames_ = 0;
    bool secondJumpDue_ = false;
    float takeOffY_ = 0;
};

}  // namespace

std::vector<Strategy> strategies() {
    std::vector<Strategy> list;
    Strategy plain;
    plain.name = "plain";
    list.push_back(plain);

    // Variants are copies that change a few fields, so the choice of base matters: those built on
    // this one inherit the two-frame gap, while the lifting variant starts from plain and has
    // none.
    Strategy gap = plain;
    gap.name = "finger gap";
    gap.pedalGapFrames = 2;
    list.push_back(gap);

    for (float ahead : {1.0f, 2.0f, 3.5f}) {
        Strategy look = gap;
        char name[40];
        std::snprintf(name, sizeof name, "jump %.1f m ahead", double(ahead));
        look.name = name;
        look.jumpAhead = ahead;
        list.push_back(look);
    }

    Strategy runUp = gap;
    runUp.name = "run-up";
    runUp.backupEvery = 2;
    runUp.backupMin = 1.0f;
    runUp.backupMax = 2.5f;
    runUp.leadMin = 0.5f;
    runUp.leadMax = 4.0f;
    list.push_back(runUp);

    Strategy twice = runUp;
    twice.name = "run-up, second jump";
    twice.secondJump = true;
    list.push_back(twice);

    Strategy lift = plain;
    lift.name = "lift forward in the jump";
    lift.holdForwardThroughJump = false;
    lift.backupEvery = 3;
    lift.backupMin = 0.5f;
    lift.backupMax = 2.0f;
    list.push_back(lift);

    // Seeds 2 to 5 give backupEvery 3, 1, 2 and 3. The even ones add the second jump, and seed 3
    // alone lifts the forward finger.
    for (std::uint64_t seed = 2; seed <= 5; ++seed) {
        Strategy wild = twice;
        wild.name = "random " + std::to_string(seed);
        wild.seed = seed;
        wild.backupEvery = 1 + int(seed % 3);
        wild.backupMin = 0.3f;
        wild.backupMax = 3.0f;
        wild.leadMin = 0.0f;
        wild.leadMax = 6.0f;
        wild.secondJump = seed % 2 == 0;
        wild.holdForwardThroughJump = seed != 3;
        list.push_back(wild);
    }
    return list;
}

std::vector<Strategy> childStrategies() {
    Strategy forward;
    forward.name = "forward only";
    forward.style = Style::ForwardOnly;
    Strategy child;
    child.name = "child";
    child.style = Style::Child;
    return {forward, child};
}

// A new Player for each call means that counters, timers and held fingers start from their initial
// values.
Outcome play(const Race& race, const Strategy& strategy, bool record) {
    return Player(race, strategy, record).run();
}

// An empty list returns a default outcome, unfinished and without a reason.
Outcome search(const Race& race, const std::vector<Strategy>& tried, bool record) {
    Outcome first;
    Outcome last;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        last = play(race, tried[i], record);
        if (last.finished) return last;
        // The first failure is kept because last is overwritten by each attempt. The joined
        // message labels it plain, which fits lists that begin as strategies() does; with a single
        // strategy its reason is left as it is.
        if (i == 0) first = last;
    }
    if (tried.size() > 1) last.why = "every strategy failed; plain: " + first.why + " | last: " + last.why;
    return last;
}

}  // namespace autopilot
