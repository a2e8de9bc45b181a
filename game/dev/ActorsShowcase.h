#pragma once

#include "stage/base/Vec2.h"
#include "stage/scene/Layer.h"

#include <string>
#include <vector>

class Hero;
class Npc;
class Platformer;

namespace stage {
class Label;
class Scene;
} // namespace stage

/// Name of the actors showcase for `--scene`.
inline constexpr const char* actorsSceneName = "actors";

/// The actors showcase: every actor of the game on one screen, driven by the real content, so a
/// change to an actor or its art shows at a glance (`--scene actors`).
///
/// - Two heroes, one per animation set, play every action of the hero animation table one after
///   another, each captioned with its type and the action's name.
/// - Six platforms, one of each moving kind, drift, wrap and bob, each labelled with its kind.
/// - The characters of the NPC animation table take turns on a ledge between the heroes, each
///   playing its stand, talk and extra actions, captioned with its number and the action.
/// - The hero's speech actor (NPC 1) talks over the first hero: a two-button question, then the
///   line its answer calls for, then the next question. Touches answer the bubble; every answer is
///   logged with the key the talk posted and the stored "TalkingButtonChoice".
///
/// Missing content (a sheet, a frame, a table, a dialogue file) is logged by the readers and the
/// scene runs on with what it has. The layer owns everything it shows; the plain pointers below are
/// into its own children.
class ActorsShowcase : public stage::Layer {
  public:
    /// A new scene named "actors" holding one showcase layer; null when the layer cannot be built.
    static stage::Scene* createScene();
    static ActorsShowcase* create();
    bool init() override;

    /// One frame of the showcase: platforms, the heroes' action timelines and the conversation.
    void tick(float dt);

    /// A hero and the actions it still has to play.
    struct HeroTrack {
        Hero* hero = nullptr;
        stage::Label* caption = nullptr;
        int set = 0;
        std::vector<int> types;
        std::size_t next = 0;
        float left = 0;
    };

    /// The characters and the one on stage, with the animation it plays.
    struct NpcTrack {
        Npc* npc = nullptr;
        stage::Label* caption = nullptr;
        std::vector<int> numbers;
        std::size_t index = 0;
        int act = 0;
        float left = 0;
        stage::Vec2 at;
    };

    const std::vector<HeroTrack>& getHeroTracks() const { return heroTracks; }
    const NpcTrack& getNpcTrack() const { return npcTrack; }
    const std::vector<Platformer*>& getPlatforms() const { return platforms; }
    Npc* getSpeaker() const { return speaker; }
    /// The dialog the conversation is on (or waits to start).
    int getCurrentDialog() const { return currentDialog; }
    /// Questions answered so far.
    int getAnswers() const { return answers; }

    /// The hero action types of animation set `set`, in the table's order, each once. Types the hero
    /// would play nothing for ("start" 0 or less, a broken frame pattern) are left out.
    static std::vector<int> heroActionTypes(int set);
    /// The NPC numbers of the animation table in file order, each once, without the hero's speech
    /// actor (it has no figure of its own to show).
    static std::vector<int> npcNumbers();
    /// The action's name as the hero calls it ("setWave" for 16); "type N" for a type it lacks.
    static std::string heroActionName(int type);

  private:
    void buildPlatforms();
    void buildHeroes();
    void buildSpeaker();
    void buildNpcStage(float x, float standY);
    void stepNpc(float dt);
    void showNpc();
    /// Plays the character's next animation; false when it has none left.
    bool startNpcAct();
    void stepHero(HeroTrack& track, float dt);
    void startAction(HeroTrack& track);
    void stepConversation(float dt);
    void startTalk(int dialog);
    void talkEnded();
    void showStatus(const std::string& text);

    std::vector<HeroTrack> heroTracks;
    NpcTrack npcTrack;
    std::vector<Platformer*> platforms;
    Npc* speaker = nullptr;
    stage::Label* status = nullptr;
    int currentDialog = 0;
    bool talking = false;
    bool hasButtons = false;
    bool buttonsLogged = false;
    float talkClock = 0;
    // a pause between two talks, so each bubble is seen on its own
    float pause = 0;
    int nextDialog = 0;
    int answers = 0;
};
