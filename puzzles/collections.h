#pragma once
// The collections and the feeding puzzle: the views that hand out the flowers, eggs, grapes and carrots,
// the flower places that give the bone, and the horse with its three feeding boxes that gives the rod.
// The counting itself (badges, pulse, carrying, placing) belongs to the inventory
// (inventory/counted_items.h); these clips call it through the root.

namespace bg {

class CodeClasses;

/// Registers the code classes of the source views, the flower target and the horse, each under the name of
/// the asset class it extends.
void registerCollectionClasses(CodeClasses& code);

/// The parts of the registration, one per file.
void registerCollectionSources(CodeClasses& code);
void registerFlowerTarget(CodeClasses& code);
void registerHorse(CodeClasses& code);

}  // namespace bg
