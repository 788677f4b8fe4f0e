#pragma once
// The eight cars as constant data: pictures, shop and sound, drive tuning, and the assembly's
// geometry. Every table has one row per car, row i for car number i + 1; the lookups below are the
// only way in, so a car number outside 1 to 8 finds no row anywhere.

#include <array>
#include <cstdint>

/// Number of cars; car numbers run 1 to kCarCount.
inline constexpr int kCarCount = 8;

/// A point or offset in design points (picture scale 1, y up).
struct DesignPoint {
    float x;
    float y;
};

/// What a car is drawn from.
struct CarPictures {
    int number;                 ///< the `selectedCar` value of this row
    const char* animal;         ///< for readers only
    const char* sheet;          ///< property-list sprite sheet of the body frames
    const char* frameFormat;    ///< body frame names, one %d filled with 1 .. frameCount
    int frameCount;
    const char* frontWheel;     ///< picture file of the front wheel sprite
    const char* rearWheel;      ///< picture file of the rear wheel sprite
    const char* wheelPart;      ///< picture file of the wheel part sprite
    bool wheelPartShown;        ///< false: the wheel part sprite is built but hidden
    const char* happyFormat;    ///< the driver's joy at the flag, one %d filled with 1 .. kHappyFrameCount
};
/// Frames of the driver's joy, in each body sheet after the driving frames.
inline constexpr int kHappyFrameCount = 2;

/// What a car costs, where its ownership is stored, and its animal's call in a race.
struct CarShop {
    const char* preview;        ///< picture on the car selection screen
    int price;                  ///< coins; 0 for the free car
    const char* purchaseKey;    ///< stored-settings key of ownership ("Car%dPurchase", number − 1)
    const char* animalSound;    ///< sound effect of the animal
    float animalSoundInterval;  ///< seconds between the race's repeats of the animal sound
};

/// How a car drives (units of Box2D's revolute motor: rad/s for speeds, N·m for torques).
struct CarTuning {
    int topSpeed;               ///< cap on the front motor's target speed
    float rearStep;             ///< added to the rear motor's target speed per forward frame
    float frontStep;            ///< added to the front motor's target speed per forward frame
    double torqueMargin;        ///< added (in double) to a motor's last torque in forward drive
    float jumpLift;             ///< added to the chassis' vertical velocity by a jump, m/s
};

/// How a design length follows the car's layout factor: WithScreen always; ShrinkOnly only on
/// screens smaller than the design size (scale 1 at and above it), so a part the artwork fixes at
/// its design length still shrinks with the wheels around it.
enum class Scaling : std::uint8_t { WithScreen, ShrinkOnly };

/// The shape of a car's bodies, in design points; a length d becomes scaleMin · d / 32 metres
/// (min(scaleMin, 1) · d / 32 for a ShrinkOnly one).
struct CarGeometry {
    std::array<DesignPoint, 8> chassis;  ///< chassis polygon, in the order handed to Box2D
    DesignPoint wheelPartOffset;         ///< from the chassis position
    Scaling wheelPartOffsetScaling;
    float wheelPartRadius;
    Scaling wheelPartRadiusScaling;
    DesignPoint rearWheelOffset;         ///< from the start point
    float rearWheelRadius;
    DesignPoint frontWheelOffset;        ///< from the start point
    float frontWheelRadius;
    float axleHalfWidth;                 ///< both axle blocks
    float axleHalfHeight;
    float rearAxleAngle;                 ///< radians
    float frontAxleAngle;                ///< radians
};

/// Material and collision filter of one kind of car fixture (the same for every car).
struct CarFixtureMaterial {
    float density;
    float friction;
    float restitution;
    std::uint16_t categoryBits;
    std::uint16_t maskBits;
};

/// Values shared by every car's drive and assembly.
namespace carconst {
/// Subtracted from both motors' target speeds per reverse frame.
inline constexpr float kReverseStep = 6.0f;
/// Reverse torque limit is this minus the motor's last torque.
inline constexpr float kReverseTorqueMargin = 1.5f;
/// Added to the chassis' horizontal velocity by a jump, m/s.
inline constexpr float kJumpPushForward = 10.0f;
/// Both motors' torque limit right after assembly.
inline constexpr float kInitialMotorTorque = 10.0f;
/// Body animation: seconds a frame, the frames in order, repeated for ever.
inline constexpr float kBodyFrameDelay = 0.7f;
/// The z-order of the car's sprites in the course layer.
inline constexpr int kSpriteZOrder = 1;
/// Axis of the axle blocks' prismatic joints (normalised by Box2D).
inline constexpr float kSliderAxisX = 0.0f;
inline constexpr float kSliderAxisY = 2.0f;

inline constexpr CarFixtureMaterial kChassisFixture{0.001f, 1.0f, 0.0f, 0x0002, 0x0001};
inline constexpr CarFixtureMaterial kWheelPartFixture{0.1f, 1.0f, 0.0f, 0x0002, 0x0001};
inline constexpr CarFixtureMaterial kWheelFixture{0.15f, 1.0f, 0.2f, 0x0002, 0xFFFF};
inline constexpr CarFixtureMaterial kRearAxleFixture{0.01f, 0.2f, 0.0f, 0x0002, 0x0002};
inline constexpr CarFixtureMaterial kFrontAxleFixture{0.01f, 0.2f, 0.0f, 0x0001, 0x0002};
}  // namespace carconst

/// Pictures of car `number`, or nullptr when it is not 1 to 8.
const CarPictures* carPictures(int number);
/// Shop and sound row of car `number`, or nullptr when it is not 1 to 8.
const CarShop* carShop(int number);
/// Drive tuning of car `number`, or nullptr when it is not 1 to 8.
const CarTuning* carTuning(int number);
/// Body geometry of car `number`, or nullptr when it is not 1 to 8.
const CarGeometry* carGeometry(int number);
