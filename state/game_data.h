#pragma once
// The game's numbers in one place: item ids, screen numbers, the states of a close-up and the counts of
// things. Every folder takes them from here instead of writing the number again.

namespace bg {

/// Item ids: item k has the strip icon `md` + k and is state k of the carried-item clip `called`.
namespace item {
inline constexpr int kTrowel1 = 1, kHammer = 2, kAxe1 = 3, kKey1 = 4, kLens = 5, kCup = 6, kBook = 7, kCarrotSeed = 8,
                     kKettle1 = 9, kKettle2 = 10, kApple = 11, kSword = 12, kBowl1 = 13, kBowl2 = 14, kEgg = 15,
                     kDrill = 16, kMagnet = 17, kFork = 18, kRiceStraw = 19, kMilkcan1 = 20, kAxe2 = 21, kBowl3 = 22,
                     kSteelHammer = 23, kThermometre = 24, kMilkcan2 = 25, kTrowel2 = 26, kScissors = 27, kFlower = 28,
                     kBone = 29, kGrapes = 30, kCarrot = 31, kRod = 32, kIconBox = 33, kIcon = 34, kLock = 35,
                     kPiece1 = 36, kPiece2 = 37, kKnife = 38, kSeedbox1 = 39, kSeedbox2 = 40, kSeedbox3 = 41,
                     kKey2 = 42;
/// Number of items, and of strip icons.
inline constexpr int kCount = 42;
}  // namespace item

/// Screen numbers of the root view (its labelled states).
enum Screen : int {
  kLoader = 1,
  kPlaypage = 2,
  kInstructions = 3,
  kMain = 4,
  kF1 = 5,
  kF2 = 6,
  kF3 = 7,
  kF4 = 8,
  kF5 = 9,
  kLastScene = kF5,
  kFinalpages = 10,
};

/// A close-up `mv` + k: state 1 is its hotspot in the scene, state 2 the zoomed view holding the inner view.
namespace closeup {
inline constexpr int kHotspotState = 1, kZoomedState = 2;
/// Close-ups mv1..mv39.
inline constexpr int kCount = 39;
}  // namespace closeup

/// States of the examine panel `panel`: closed, then the large view of each examined item.
namespace panel {
inline constexpr int kClosed = 1, kBook = 2, kIconBox = 3, kApple = 4, kBowl = 5;
}  // namespace panel

/// How many units of each counted item and of the seed boxes the game holds.
namespace count {
inline constexpr int kFlowers = 3, kEggs = 3, kGrapes = 2, kCarrots = 3, kSeedboxes = 3;
}  // namespace count

}  // namespace bg
