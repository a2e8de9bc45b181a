#pragma once

#include "tools/contentcheck/Context.h"

#include <string>

namespace contentcheck {

// One rule per content format. Each reads its files through the context, reports what it finds and
// records what later rules need (frames, NPC rows, dialog numbers). The checker runs them in the
// order listed here.

/// Sprite sheets (*.plist with "frames" at the root): their texture and frame entries; fills the
/// frame index.
void checkSheets(Context& ctx);
/// "levelsGame/levels/NPCdetail.xml": rows, animation frames; fills the NPC rows.
void checkNpcTable(Context& ctx);
/// "levelsGame/talking/<CODE>/npc%02d.xml": entries by case, dialog structure, same structure in all
/// ten languages, texts against the fonts; fills the dialog numbers.
void checkDialogues(Context& ctx);
/// "levelsGame/levels/HEROdetail.xml": rows and animation frames.
void checkHeroTable(Context& ctx);
/// "levelsGame/levels/level%02d.xml" and, through their entries, the chapter platform and setting
/// files; then those no level names, and the tutorial's Chapter00/setting00.
void checkLevels(Context& ctx);
/// "levelsGame/levels/<CODE>summary.xml": rows, same structure in all ten languages, texts.
void checkSummaries(Context& ctx);
/// "levelsGame/levels/FIRSTtalking.xml" (the default, English) and "<CODE>FIRSTtalking.xml": the nine
/// tutorial texts; once any language has its own file, all nine others must, with the same structure.
void checkFirstTalking(Context& ctx);
/// "particles/*.plist": emitter keys and texture.
void checkParticles(Context& ctx);
/// French texts (dialogues, captions, tutorial): no plain space before ! ? : ; or inside « ».
void checkFrenchSpacing(Context& ctx);
/// The term table of the story plan (a markdown file; empty: skipped): every dialogue entry's speaker
/// name is one of that character's names in its language, and every place a term row names uses
/// that language's form of the item or power.
void checkTerms(Context& ctx, const std::string& tableFile);
/// The registry of names the code uses (lines "KIND NAME").
void checkRegistry(Context& ctx, const std::string& registryFile);

} // namespace contentcheck
