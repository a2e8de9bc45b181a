/*
 * Gives the chapter's code a set of compile-time constants for the names of its content, and
 * gathers them in the table `names`, whose rows pair a kind such as "image" or "frame" with a
 * name. The constants sit in nested namespaces by subject, and the table comes last because its
 * rows refer to them. Code that needs a picture takes the constant, while the content checker
 * reads the table, so a new constant normally needs a row as well. The views point at string
 * literals, which live for the whole run, so they may be kept without copying the text.
 */
#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the chapter scene names for its set-up, platform layout, jumps and frame update. The
/// level description, chapter platform and setting files are named by number ("%02d").
namespace mainGameAssets {

// `%02d` pads to at least two digits and does not cut longer numbers: 7 gives level07.xml, 42
// gives level42.xml and 107 gives level107.xml.
inline constexpr std::string_view levelFile = "levelsGame/levels/level%02d.xml";
// Unlike its two neighbours, the file name begins with a capital letter, which matters on a file
// system that tells upper from lower case. Number 3 gives Chapter03.xml.
inline constexpr std::string_view chapterFile = "levelsGame/levels/Chapter%02d.xml";
// settingPath in blocks.cpp writes the finished path into a buffer of 64 characters. The widest
// int takes 11 characters, which makes a path of 40, so there is room to spare; a much longer
// directory here would be cut off without an error.
inline constexpr std::string_view settingFile = "levelsGame/levels/setting%02d.xml";
// The numbers do not line up between the two sceneries: 03 is the far picture of the valley but
// the near picture of the canyon. Choose by constant, not by number.
inline constexpr std::string_view valleyFar = "platform/valley03.png";
inline constexpr std::string_view valleyNear = "platform/valley04.png";
inline constexpr std::string_view canyonFar = "platform/canyon02.png";
inline constexpr std::string_view canyonNear = "platform/canyon03.png";
// Particle effects are property lists under particles/, and their rows in `names` carry the kind
// "particle".
inline constexpr std::string_view tvSnowParticle = "particles/TVsnow.plist";
inline constexpr std::string_view windParticle = "particles/wind.plist";
inline constexpr std::string_view circleParticle = "particles/circle.plist";
// A bare name without a directory is typical of a sprite-sheet frame: its row in `names` has the
// kind "frame", whereas the names of kind "image" have a directory in front. A frame is looked up
// by name among the loaded sheets, so the sheet that holds it must be loaded first.
inline constexpr std::string_view energyFrame = "energy01.png";
inline constexpr std::string_view energyPressedFrame = "energy02.png";
inline constexpr std::string_view terminusFrame = "terminus.png";
inline constexpr std::string_view shadowFrame = "shadow01.png";
// One name stands for a run of frames: 1 gives jumpGas01.png and 12 gives jumpGas12.png. The
// pattern does not say how many frames there are, so whoever fills it in has to know the range.
inline constexpr std::string_view jumpGasFrames = "jumpGas%02d.png";
inline constexpr std::string_view stabImage = "mainGame/stab.png";
inline constexpr std::string_view leftJumpImage = "mainGame/leftjump01.png";
inline constexpr std::string_view leftJumpOnImage = "mainGame/leftjump02.png";
inline constexpr std::string_view rightJumpImage = "mainGame/rightjump01.png";
inline constexpr std::string_view rightJumpOnImage = "mainGame/rightjump02.png";
// The same file as hud::pauseVeilImage. Redrawing the picture changes both uses; to change one
// alone, give it a new file and edit that constant only. Both constants have a row, so the file
// appears twice in `names`.
inline constexpr std::string_view helpFlashImage = "mainGame/pauseBG03.png";
inline constexpr std::string_view fogBackImage = "mainGame/fogBG.png";
inline constexpr std::string_view goldEffectFrames = "goldeffect%02d.png";
inline constexpr std::string_view diamondEffectFrames = "diamondeffect%02d.png";
// Numbered pictures with a file each, not sheet frames. Number 0 gives mainGame/Gold00.png, which
// is also hud::goldIconImage, so a change of folder or numbering has to be made in both constants.
inline constexpr std::string_view goldIconImages = "mainGame/Gold%02d.png";
// The vertex and fragment stages are linked into one program, and the inputs of the second must
// match the outputs of the first, so edit the two files together. They have no directory either,
// but their kind is "shader", not "frame".
inline constexpr std::string_view grayVertexShader = "gray.vsh";
inline constexpr std::string_view grayFragmentShader = "gray.fsh";

/// The head-up display, the pause panel, the end buttons and the fall and help pictures.
namespace hud {
inline constexpr std::string_view lose01Image = "mainGame/lose01.png";
inline constexpr std::string_view lose02Image = "mainGame/lose02.png";
// The one .jpg among these names. JPEG stores no transparency, so the picture covers its whole
// rectangle. The extension is part of the name: a replacement saved as PNG needs this line changed
// too.
inline constexpr std::string_view successImage = "mainGame/success01.jpg";
inline constexpr std::string_view pausePanelImage = "mainGame/pauseBG02.png";
inline constexpr std::string_view pauseVeilImage = "mainGame/pauseBG03.png";
inline constexpr std::string_view effectPanelImage = "mainGame/dialog03.png";
inline constexpr std::string_view effectTitleFrame = "effecttitle.png";
inline constexpr std::string_view effectNoneFrame = "effectNone.png";
inline constexpr std::string_view gravityFrame = "gravity01.png";
inline constexpr std::string_view goldIconImage = "mainGame/Gold00.png";
// The text has to equal the frame's name in its sprite sheet letter for letter, so change the
// spelling here only together with the sheet.
inline constexpr std::string_view goldPlateFrame = "Goldlable.png";
inline constexpr std::string_view itemNumberImage = "mainGame/itemnumber.png";
// 01 and 02 name two parts of one bar here, not two steps of an animation. victory::barFill and
// victory::barBack split the schedule frames in the same way.
inline constexpr std::string_view reliveBarFrame = "reliveschedule01.png";
inline constexpr std::string_view reliveBarFrameOutline = "reliveschedule02.png";
inline constexpr std::string_view plusFrame = "plus.png";
// The digits come from several pictures: number02.png here, number01.png for victory::smallDigits
// and levelnumber.png for items::levelDigitsImage. They are separate files, so redrawing one
// leaves the others as they were.
inline constexpr std::string_view digitsImage = "mainGame/number02.png";
inline constexpr std::string_view helpBoardImage = "mainGame/displayPicBG.png";
inline constexpr std::string_view helpPlatFrame = "displayPlat.png";
inline constexpr std::string_view helpArrowFrame = "row.png";
inline constexpr std::string_view helpHeroFrame = "skillhero.png";
// From here to flower02 the names come in numbered sets that start at 01. Most sets have two
// pictures, but helper and quite have three and return has four, so do not assume a pair. They are
// full names rather than a pattern, so one more picture takes one more constant and one more row
// in `names`.
inline constexpr std::string_view home01 = "mainGame/home01.png";
inline constexpr std::string_view home02 = "mainGame/home02.png";
inline constexpr std::string_view again01 = "mainGame/again01.png";
inline constexpr std::string_view again02 = "mainGame/again02.png";
inline constexpr std::string_view next01 = "mainGame/next01.png";
inline constexpr std::string_view next02 = "mainGame/next02.png";
inline constexpr std::string_view return01 = "mainGame/return01.png";
inline constexpr std::string_view return02 = "mainGame/return02.png";
inline constexpr std::string_view return03 = "mainGame/return03.png";
inline constexpr std::string_view return04 = "mainGame/return04.png";
// The constant and its file differ in spelling, so a search for the constant's name will not find
// the picture: pause01 stands for Paus01.png.
inline constexpr std::string_view pause01 = "mainGame/Paus01.png";
inline constexpr std::string_view pause02 = "mainGame/Paus02.png";
inline constexpr std::string_view helper01 = "mainGame/helper01.png";
inline constexpr std::string_view helper02 = "mainGame/helper02.png";
inline constexpr std::string_view helper03 = "mainGame/helper03.png";
inline constexpr std::string_view question01 = "mainGame/question01.png";
inline constexpr std::string_view question02 = "mainGame/question02.png";
inline constexpr std::string_view quite01 = "mainGame/quite01.png";
inline constexpr std::string_view quite02 = "mainGame/quite02.png";
inline constexpr std::string_view quite03 = "mainGame/quite03.png";
inline constexpr std::string_view relive01 = "mainGame/relive01.png";
inline constexpr std::string_view relive02 = "mainGame/relive02.png";
inline constexpr std::string_view smoke01 = "mainGame/smoke01.png";
inline constexpr std::string_view smoke02 = "mainGame/smoke02.png";
inline constexpr std::string_view meteor01 = "mainGame/meteor01.png";
inline constexpr std::string_view meteor02 = "mainGame/meteor02.png";
inline constexpr std::string_view fire01 = "mainGame/fire01.png";
inline constexpr std::string_view fire02 = "mainGame/fire02.png";
inline constexpr std::string_view galaxy01 = "mainGame/galaxy01.png";
inline constexpr std::string_view galaxy02 = "mainGame/galaxy02.png";
inline constexpr std::string_view sun01 = "mainGame/sun01.png";
inline constexpr std::string_view sun02 = "mainGame/sun02.png";
inline constexpr std::string_view flower01 = "mainGame/flower01.png";
inline constexpr std::string_view flower02 = "mainGame/flower02.png";
inline constexpr std::string_view failPlatNormal = "greyNormal.png";
inline constexpr std::string_view failPlatShort = "greyShort.png";
// `story` has a constant of the same name for a different file, blackHole.plist. Write the
// namespace in front: with using-directives for both, the bare name would be ambiguous and fail to
// compile.
inline constexpr std::string_view blackHoleParticle = "particles/blackHole02.plist";
inline constexpr std::string_view memoryParticle = "particles/memory.plist";
} // namespace hud

/// The fog of the dark levels, its lights, the torch, and the quiet mode's sign line.
namespace fog {
// Hero, npc, king and block have a stencil picture and a light picture apiece. A further kind of
// light would follow the same scheme, with two constants and two rows in `names`.
inline constexpr std::string_view heroStencilImage = "mainGame/stencilHero.png";
inline constexpr std::string_view heroLightImage = "mainGame/lightHero.png";
inline constexpr std::string_view npcStencilImage = "mainGame/stencilNpc.png";
inline constexpr std::string_view npcLightImage = "mainGame/lightNpc.png";
inline constexpr std::string_view kingStencilImage = "mainGame/stencilKing.png";
inline constexpr std::string_view kingLightImage = "mainGame/lightKing.png";
inline constexpr std::string_view blockStencilImage = "mainGame/stencilBlock.png";
inline constexpr std::string_view blockLightImage = "mainGame/lightBlock.png";
inline constexpr std::string_view signLineImage = "mainGame/signline.png";
// Equal to torchFrames filled in with 1. Both have a row in `names`, so if the frames are renamed
// or renumbered, the two constants must change together.
inline constexpr std::string_view torchFrame = "torches01.png";
inline constexpr std::string_view torchFrames = "torches%02d.png";
inline constexpr std::string_view flameEssence = "particles/flameEssence.plist";
inline constexpr std::string_view fireCircle = "particles/fireCircle.plist";
} // namespace fog

/// The powers' particle effects and the gift box.
namespace items {
// The numbers follow no common rule for hero and torch: the hero has smoke02 and the torch
// smoke01, yet the hero has metoer02 and the torch metoer03. Go by the constant.
inline constexpr std::string_view smokeHero = "particles/smoke02.plist";
inline constexpr std::string_view smokeTorch = "particles/smoke01.plist";
inline constexpr std::string_view flowerHero = "particles/flower.plist";
inline constexpr std::string_view flowerTorch = "particles/flowerup.plist";
// Fire, galaxy and sun have a single effect, with no separate hero and torch versions as smoke,
// flower and meteor have.
inline constexpr std::string_view fire = "particles/classicFire.plist";
inline constexpr std::string_view meteorHero = "particles/metoer02.plist";
inline constexpr std::string_view meteorTorch = "particles/metoer03.plist";
// The files are named after a look rather than after the constant: galaxy is gravityFire.plist and
// sun is cyanFire.plist. Find the file through this list, not by guessing from the power.
inline constexpr std::string_view galaxy = "particles/gravityFire.plist";
inline constexpr std::string_view sun = "particles/cyanFire.plist";
inline constexpr std::string_view giftBoxImage = "mainGame/giftbox01.png";
inline constexpr std::string_view giftBoxPressedImage = "mainGame/giftbox02.png";
inline constexpr std::string_view giftGlowImage = "mainGame/giftlight.png";
inline constexpr std::string_view giftPanelImage = "mainGame/dialog04.png";
inline constexpr std::string_view giftEffectFrame = "gifteffect01.png";
inline constexpr std::string_view giftNumberFrame = "giftnumber.png";
// Kept under levelsGame/ and not mainGame/, so it moves with that folder's content.
// victory::interfaceRing under startUI/ and story::talkLoadingImage under platform/ are similar
// cases.
inline constexpr std::string_view levelDigitsImage = "levelsGame/levelnumber.png";
// The number has three digits, which a "%02d" pattern would not reach, as it turns 1 into 01 and
// not 001. The two pictures are therefore spelled out in full.
inline constexpr std::string_view closeButtonImage = "mainGame/talkBtn001.png";
inline constexpr std::string_view closeButtonPressedImage = "mainGame/talkBtn002.png";
} // namespace items

/// The victory, the score bar and its rewards.
namespace victory {
inline constexpr std::string_view congratulationParticle = "particles/congratulationP1.plist";
inline constexpr std::string_view fireworkParticle = "particles/firework.plist";
// The numbered names are sheet frames, while congratulationBack below is a picture file, although
// both begin with the same word. Their rows need different kinds, "frame" and "image".
inline constexpr std::string_view congratulationFrames = "Congratulation%02d.png";
inline constexpr std::string_view congratulationBack = "mainGame/CongratulationBG.png";
// The directory makes this a pattern for picture files: 2 gives mainGame/reward02.png. Every
// number that is filled in needs a file of its own, and the same goes for perfectImages.
inline constexpr std::string_view rewardImages = "mainGame/reward%02d.png";
inline constexpr std::string_view perfectImages = "mainGame/perfect%02d.png";
// success02 and success03 carry on the numbering of hud::successImage, but that one is a .jpg and
// these are .png, so a single pattern could not cover the three.
inline constexpr std::string_view successRays = "mainGame/success02.png";
inline constexpr std::string_view successFront = "mainGame/success03.png";
inline constexpr std::string_view interfaceRing = "startUI/interface.png";
inline constexpr std::string_view endFrames = "end%02d.png";
inline constexpr std::string_view barFill = "schedule01.png";
inline constexpr std::string_view barBack = "schedule02.png";
inline constexpr std::string_view smallDigits = "mainGame/number01.png";
// The 0 is not padded. A "%02d" pattern would give helper00.png, so the grey pictures cannot be
// reached by counting down from hud::helper01 and need names of their own.
inline constexpr std::string_view helperGrey = "mainGame/helper0.png";
inline constexpr std::string_view quiteGrey = "mainGame/quite0.png";
inline constexpr std::string_view reliveGrey = "mainGame/relive0.png";
inline constexpr std::string_view smokeGrey = "mainGame/smoke0.png";
// These four have no digit at all. helper.png, helper0.png and helper01.png are three different
// files, so take care not to swap them when editing a name.
inline constexpr std::string_view helperMarker = "mainGame/helper.png";
inline constexpr std::string_view quiteMarker = "mainGame/quite.png";
inline constexpr std::string_view reliveMarker = "mainGame/relive.png";
inline constexpr std::string_view smokeMarker = "mainGame/smoke.png";
} // namespace victory

/// The story's steps and set pieces.
namespace story {
// The files are spelled metoer here and in items::meteorHero and items::meteorTorch, but
// hud::meteor01 and hud::meteor02 are spelled meteor. The text must follow the file it names.
inline constexpr std::string_view meteorStartParticle = "particles/metoerStart.plist";
inline constexpr std::string_view meteorParticle = "particles/metoer.plist";
inline constexpr std::string_view glowwormBornParticle = "particles/glowwormBorn.plist";
inline constexpr std::string_view flameReadyParticle = "particles/flameReady.plist";
inline constexpr std::string_view fearReleaseParticle = "particles/fearRelease.plist";
inline constexpr std::string_view blackHoleParticle = "particles/blackHole.plist";
inline constexpr std::string_view bombParticle = "particles/bomb.plist";
// The one name of kind "effect" in `names`; a further sound of this sort would need the same kind
// in its row.
inline constexpr std::string_view bombSound = "music/bomb.mp3";
inline constexpr std::string_view stopFrame = "stop.png";
// Equal to skeletonVanishFrames filled in with 1. `names` lists the pattern alone, so this
// constant has no row of its own, unlike fog::torchFrame. Keep its text in step with the pattern.
inline constexpr std::string_view skeletonVanishFrame = "Skeletonvanish01.png";
inline constexpr std::string_view skeletonVanishFrames = "Skeletonvanish%02d.png";
inline constexpr std::string_view fearAttackFrame = "fearAttack.png";
inline constexpr std::string_view batFrame = "batfly.png";
inline constexpr std::string_view talkLoadingImage = "platform/talkLoadingCG.png";
inline constexpr std::string_view selenaImage = "mainGame/Selena01.png";
} // namespace story

// The count is written by hand and must go up with each new row: one row too many does not
// compile. One row too few does not stop the build in the same way, as the array then fills its
// last place from an empty initialiser, so lower the count when a row goes. A name used in two
// roles may have two rows, as pauseBG03.png does.
inline constexpr std::array<AssetName, 151> names{{
    {"image", valleyFar},
    {"file", settingFile},
    {"image", valleyNear},
    {"frame", energyFrame},
    {"frame", energyPressedFrame},
    {"frame", terminusFrame},
    {"frame", shadowFrame},
    {"file", levelFile},
    {"file", chapterFile},
    {"particle", tvSnowParticle},
    {"particle", windParticle},
    {"particle", circleParticle},
    {"shader", grayVertexShader},
    {"shader", grayFragmentShader},
    {"frame", jumpGasFrames},
    {"image", stabImage},
    {"image", leftJumpImage},
    {"image", leftJumpOnImage},
    {"image", rightJumpImage},
    {"image", rightJumpOnImage},
    {"image", helpFlashImage},
    {"image", fogBackImage},
    {"image", canyonFar},
    {"image", canyonNear},
    {"image", hud::lose01Image},
    {"image", hud::lose02Image},
    {"image", hud::successImage},
    {"image", hud::pausePanelImage},
    {"image", hud::pauseVeilImage},
    {"image", hud::effectPanelImage},
    {"frame", hud::effectTitleFrame},
    {"frame", hud::effectNoneFrame},
    {"frame", hud::gravityFrame},
    {"image", hud::goldIconImage},
    {"frame", hud::goldPlateFrame},
    {"image", hud::itemNumberImage},
    {"frame", hud::reliveBarFrame},
    {"frame", hud::reliveBarFrameOutline},
    {"frame", hud::plusFrame},
    {"image", hud::digitsImage},
    {"image", hud::helpBoardImage},
    {"frame", hud::helpPlatFrame},
    {"frame", hud::helpArrowFrame},
    {"frame", hud::helpHeroFrame},
    {"image", hud::home01},
    {"image", hud::home02},
    {"image", hud::again01},
    {"image", hud::again02},
    {"image", hud::next01},
    {"image", hud::next02},
    {"image", hud::return01},
    {"image", hud::return02},
    {"image", hud::return03},
    {"image", hud::return04},
    {"image", hud::pause01},
    {"image", hud::pause02},
    {"image", hud::helper01},
    {"image", hud::helper02},
    {"image", hud::helper03},
    {"image", hud::question01},
    {"image", hud::question02},
    {"image", hud::quite01},
    {"image", hud::quite02},
    {"image", hud::quite03},
    {"image", hud::relive01},
    {"image", hud::relive02},
    {"image", hud::smoke01},
    {"image", hud::smoke02},
    {"image", hud::meteor01},
    {"image", hud::meteor02},
    {"image", hud::fire01},
    {"image", hud::fire02},
    {"image", hud::galaxy01},
    {"image", hud::galaxy02},
    {"image", hud::sun01},
    {"image", hud::sun02},
    {"image", hud::flower01},
    {"image", hud::flower02},
    {"frame", hud::failPlatNormal},
    {"frame", hud::failPlatShort},
    {"particle", hud::blackHoleParticle},
    {"particle", hud::memoryParticle},
    {"image", fog::heroStencilImage},
    {"image", fog::heroLightImage},
    {"image", fog::npcStencilImage},
    {"image", fog::npcLightImage},
    {"image", fog::kingStencilImage},
    {"image", fog::kingLightImage},
    {"image", fog::blockStencilImage},
    {"image", fog::blockLightImage},
    {"image", fog::signLineImage},
    {"frame", fog::torchFrame},
    {"frame", fog::torchFrames},
    {"particle", fog::flameEssence},
    {"particle", fog::fireCircle},
    {"particle", items::smokeHero},
    {"particle", items::smokeTorch},
    {"particle", items::flowerHero},
    {"particle", items::flowerTorch},
    {"particle", items::fire},
    {"particle", items::meteorHero},
    {"particle", items::meteorTorch},
    {"particle", items::galaxy},
    {"particle", items::sun},
    {"image", items::giftBoxImage},
    {"image", items::giftBoxPressedImage},
    {"image", items::giftGlowImage},
    {"image", items::giftPanelImage},
    {"frame", items::giftEffectFrame},
    {"frame", items::giftNumberFrame},
    {"image", items::levelDigitsImage},
    {"image", items::closeButtonImage},
    {"image", items::closeButtonPressedImage},
    {"particle", victory::congratulationParticle},
    {"particle", victory::fireworkParticle},
    {"frame", victory::congratulationFrames},
    {"image", victory::congratulationBack},
    {"image", victory::rewardImages},
    {"image", victory::perfectImages},
    {"image", victory::successRays},
    {"image", victory::successFront},
    {"image", victory::interfaceRing},
    {"frame", victory::endFrames},
    {"frame", victory::barFill},
    {"frame", victory::barBack},
    {"image", victory::smallDigits},
    {"image", victory::helperGrey},
    {"image", victory::quiteGrey},
    {"image", victory::reliveGrey},
    {"image", victory::smokeGrey},
    {"image", victory::helperMarker},
    {"image", victory::quiteMarker},
    {"image", victory::reliveMarker},
    {"image", victory::smokeMarker},
    {"frame", goldEffectFrames},
    {"frame", diamondEffectFrames},
    {"image", goldIconImages},
    {"particle", story::meteorStartParticle},
    {"particle", story::meteorParticle},
    {"particle", story::glowwormBornParticle},
    {"particle", story::flameReadyParticle},
    {"particle", story::fearReleaseParticle},
    {"particle", story::blackHoleParticle},
    {"particle", story::bombParticle},
    {"effect", story::bombSound},
    {"frame", story::stopFrame},
    {"frame", story::skeletonVanishFrames},
    {"frame", story::fearAttackFrame},
    {"frame", story::batFrame},
    {"image", story::talkLoadingImage},
    {"image", story::selenaImage},
}};

/// Names the chapter uses whose content is not authored yet. They join `names` (and so the list the
/// content checker reads) as their files and frames land, so that the checker stays a true signal.
/// Empty now: every story set piece is drawn.
inline constexpr std::array<AssetName, 0> awaitingContent{};

} // namespace mainGameAssets

