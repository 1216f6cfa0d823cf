#pragma once
// The collections and the feeding puzzle: the views that hand out the flowers, eggs, grapes and carrots,
// the flower places that give the bone, and the horse with its three feeding boxes that gives the rod.
// The counting itself (badges, pulse, carrying, placing) belongs to the inventory
// (inventory/counted_items.h); these clips call it through the root.

namespace bg {

class CodeClasses;

/// Registers the source views (puzzles/collection_sources.cpp), each under the asset class it extends.
void registerCollectionSources(CodeClasses& code);
/// Registers the flower places and their close-up (puzzles/flower_target.cpp).
void registerFlowerTarget(CodeClasses& code);
/// Registers the horse, its close-up, its feeding boxes and their pictures (puzzles/horse.cpp).
void registerHorse(CodeClasses& code);

}  // namespace bg
