// Event bus behaviour: bands, immutable handler lists, removal identity, payloads and failures.
#include "game/foundation/EventDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/foundation/RaiseEventHelper.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"

using engine::GameObject;

namespace {

// A plain game record posted by pointer, as the line-drawing report is.
struct DrawReport {
    bool touchedHint = false;
};

// Records its handler calls as "label:method".
class Listener : public engine::Behaviour {
  public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    void OnA(const EventParam&) { Note("A"); }
    void OnB(const EventParam&) { Note("B"); }
    void OnPlain() { Note("plain"); }

  private:
    void Note(const char* what) { log->push_back(label + ":" + what); }
};

class EventDispatcherTest : public ::testing::Test {
  protected:
    Listener* MakeListener(const std::string& label) {
        auto* l = GameObject::Create(label)->AddComponent<Listener>();
        l->log = &calls;
        l->label = label;
        return l;
    }
    // A free handler that appends `text` to the call log.
    EventHandler Note(const void* owner, std::string text) {
        return EventHandler::Function(owner,
                                      [this, text](const EventParam&) { calls.push_back(text); });
    }
    bool HasEntryAnywhere(EventID id) const {
        for (EventType b : {EventType::Early, EventType::Normal, EventType::Late})
            if (bus->HasEntry(b, id)) return true;
        return false;
    }

    engine::World world;
    engine::LogCapture logs;
    EventDispatcher* bus = EventDispatcher::Instance();
    std::vector<std::string> calls;
    using Calls = std::vector<std::string>;
};

TEST_F(EventDispatcherTest, InstanceCreatesOneObjectNamedAfterTheBus) {
    EXPECT_EQ(bus->gameObject()->name(), "EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), bus);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(EventDispatcherTest, PostingWithoutEntryDoesNothingAndCreatesNoEntry) {
    bus->PostEvent(EventID::InitLevel);
    bus->PostEvent(EventID::ShowHint, true);
    EXPECT_FALSE(HasEntryAnywhere(EventID::InitLevel));
    EXPECT_FALSE(HasEntryAnywhere(EventID::ShowHint));
}

TEST_F(EventDispatcherTest, BandsRunEarlyNormalLateInRegistrationOrder) {
    int owner = 0;
    bus->RegisterListener(EventID::InitLevel, Note(&owner, "late"), EventType::Late);
    bus->RegisterListener(EventID::InitLevel, Note(&owner, "normal1"), EventType::Normal);
    bus->RegisterListener(EventID::InitLevel, Note(&owner, "early"), EventType::Early);
    bus->RegisterListener(EventID::InitLevel, Note(&owner, "normal2"));
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "other event"));
    bus->PostEvent(EventID::InitLevel);
    EXPECT_EQ(calls, (Calls{"early", "normal1", "normal2", "late"}));
}

TEST_F(EventDispatcherTest, UnknownBandRegistersNothing) {
    Listener* l = MakeListener("L");
    for (int band : {-1, 3, 7}) {
        bus->RegisterListener(EventID::InitLevel, EventHandler::Bind(l, &Listener::OnA),
                              static_cast<EventType>(band));
    }
    EXPECT_FALSE(HasEntryAnywhere(EventID::InitLevel));
    bus->PostEvent(EventID::InitLevel);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "unknown band 3"));
}

TEST_F(EventDispatcherTest, SameHandlerTwiceRunsTwiceAndOneRemovalLeavesOne) {
    Listener* l = MakeListener("L");
    bus->RegisterListener(EventID::HintRemain, EventHandler::Bind(l, &Listener::OnA));
    bus->RegisterListener(EventID::HintRemain, EventHandler::Bind(l, &Listener::OnA));
    bus->PostEvent(EventID::HintRemain);
    EXPECT_EQ(calls, (Calls{"L:A", "L:A"}));

    calls.clear();
    bus->RemoveListener(EventID::HintRemain, EventHandler::Bind(l, &Listener::OnA));
    bus->PostEvent(EventID::HintRemain);
    EXPECT_EQ(calls, (Calls{"L:A"}));
}

TEST_F(EventDispatcherTest, RemovalTakesTheLastOccurrence) {
    Listener* l = MakeListener("L");
    int other = 0;
    bus->RegisterListener(EventID::CheckDrag, EventHandler::Bind(l, &Listener::OnA));
    bus->RegisterListener(EventID::CheckDrag, Note(&other, "between"));
    bus->RegisterListener(EventID::CheckDrag, EventHandler::Bind(l, &Listener::OnA));
    bus->RemoveListener(EventID::CheckDrag, EventHandler::Bind(l, &Listener::OnA));
    bus->PostEvent(EventID::CheckDrag);
    EXPECT_EQ(calls, (Calls{"L:A", "between"}));
}

TEST_F(EventDispatcherTest, RemovalMatchesObjectAndMethodOnly) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    bus->RegisterListener(EventID::IsDrag, EventHandler::Bind(a, &Listener::OnA));
    bus->RegisterListener(EventID::IsDrag, EventHandler::Bind(a, &Listener::OnPlain),
                          EventType::Late);
    // Other object, other method, other event: none of these match.
    bus->RemoveListener(EventID::IsDrag, EventHandler::Bind(b, &Listener::OnA));
    bus->RemoveListener(EventID::IsDrag, EventHandler::Bind(a, &Listener::OnB));
    bus->RemoveListener(EventID::CheckDrag, EventHandler::Bind(a, &Listener::OnA));
    bus->PostEvent(EventID::IsDrag);
    EXPECT_EQ(calls, (Calls{"a:A", "a:plain"}));

    // A freshly bound handler removes from every band it is in.
    calls.clear();
    bus->RemoveListener(EventID::IsDrag, EventHandler::Bind(a, &Listener::OnA));
    bus->RemoveListener(EventID::IsDrag, EventHandler::Bind(a, &Listener::OnPlain));
    bus->PostEvent(EventID::IsDrag);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, FreeHandlersAreIdentifiedByOwnerAndCallable) {
    int owner1 = 0, owner2 = 0;
    auto make = [&](const void* owner) {
        return EventHandler::Function(owner, [this](const EventParam&) { calls.push_back("x"); });
    };
    EXPECT_EQ(make(&owner1), make(&owner1));
    EXPECT_FALSE(make(&owner1) == make(&owner2));
    EXPECT_FALSE(make(&owner1) == Note(&owner1, "x"));

    bus->RegisterListener(EventID::OpenDaily, make(&owner1));
    bus->RemoveListener(EventID::OpenDaily, make(&owner2));
    bus->PostEvent(EventID::OpenDaily);
    EXPECT_EQ(calls.size(), 1u);
    bus->RemoveListener(EventID::OpenDaily, make(&owner1));
    bus->PostEvent(EventID::OpenDaily);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, RemovingTheLastHandlerLeavesAnEmptyEntryUntilTheNextPost) {
    Listener* l = MakeListener("L");
    bus->RegisterListener(EventID::SplashHide, EventHandler::Bind(l, &Listener::OnA));
    bus->RemoveListener(EventID::SplashHide, EventHandler::Bind(l, &Listener::OnB));
    EXPECT_EQ(bus->HandlerCount(EventType::Normal, EventID::SplashHide), 1);

    bus->RemoveListener(EventID::SplashHide, EventHandler::Bind(l, &Listener::OnA));
    EXPECT_TRUE(bus->HasEntry(EventType::Normal, EventID::SplashHide));
    EXPECT_EQ(bus->HandlerCount(EventType::Normal, EventID::SplashHide), 0);

    bus->PostEvent(EventID::SplashHide);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(bus->HasEntry(EventType::Normal, EventID::SplashHide));
}

TEST_F(EventDispatcherTest, HandlerAddedDuringPostRunsFromTheNextReadOfItsBand) {
    int owner = 0;
    bool added = false;
    bus->RegisterListener(
        EventID::InitLevel, EventHandler::Function(&owner, [&](const EventParam&) {
            calls.push_back("first");
            if (added) return;
            added = true;
            bus->RegisterListener(EventID::InitLevel, Note(&owner, "same band"));
            bus->RegisterListener(EventID::InitLevel, Note(&owner, "later band"), EventType::Late);
        }));
    bus->PostEvent(EventID::InitLevel);
    EXPECT_EQ(calls, (Calls{"first", "later band"}));

    calls.clear();
    bus->PostEvent(EventID::InitLevel);
    EXPECT_EQ(calls, (Calls{"first", "same band", "later band"}));
}

TEST_F(EventDispatcherTest, HandlerRemovedDuringPostStillRunsInThatPost) {
    Listener* victim = MakeListener("victim");
    int owner = 0;
    bus->RegisterListener(
        EventID::HideSetting, EventHandler::Function(&owner, [&](const EventParam&) {
            bus->RemoveListener(EventID::HideSetting, EventHandler::Bind(victim, &Listener::OnA));
            bus->ClearAllListener();
        }));
    bus->RegisterListener(EventID::HideSetting, EventHandler::Bind(victim, &Listener::OnA));
    bus->PostEvent(EventID::HideSetting);
    EXPECT_EQ(calls, (Calls{"victim:A"}));
    calls.clear();
    bus->PostEvent(EventID::HideSetting);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, ThrowingHandlerStopsThePostAndReachesThePoster) {
    int owner = 0;
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "before"));
    bus->RegisterListener(EventID::FinishLevel,
                          EventHandler::Function(&owner, [](const EventParam&) {
                              throw std::runtime_error("handler failed");
                          }));
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "after"));
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "late"), EventType::Late);
    EXPECT_THROW(bus->PostEvent(EventID::FinishLevel), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"before"}));

    // The bus is intact afterwards.
    bus->RegisterListener(EventID::HintRemain, Note(&owner, "next event"));
    bus->PostEvent(EventID::HintRemain);
    EXPECT_EQ(calls, (Calls{"before", "next event"}));
}

TEST_F(EventDispatcherTest, NestedPostsCompleteBeforeTheOuterPostContinues) {
    int owner = 0;
    bus->RegisterListener(EventID::OnCheckLevelPass,
                          EventHandler::Function(&owner, [&](const EventParam&) {
                              calls.push_back("outer1");
                              bus->PostEvent(EventID::FinishLevel);
                          }));
    bus->RegisterListener(EventID::OnCheckLevelPass, Note(&owner, "outer2"));
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "inner early"), EventType::Early);
    bus->RegisterListener(EventID::FinishLevel, Note(&owner, "inner late"), EventType::Late);
    bus->PostEvent(EventID::OnCheckLevelPass);
    EXPECT_EQ(calls, (Calls{"outer1", "inner early", "inner late", "outer2"}));
}

TEST_F(EventDispatcherTest, HandlersReadTheirEventsPayloadKind) {
    Listener* level = MakeListener("level");
    DrawReport report{true};
    std::vector<engine::Vector2> points{{1, 2}, {3, 4}};
    struct Seen {
        bool empty = false, flag = false;
        int index = -1;
        Listener* object = nullptr;
        DrawReport* record = nullptr;
        const std::vector<engine::Vector2>* path = nullptr;
    } seen;
    int owner = 0;
    bus->RegisterListener(
        EventID::LevelContent,
        EventHandler::Function(&owner, [&](const EventParam& p) { seen.empty = p.empty(); }));
    bus->RegisterListener(
        EventID::IngameWarning,
        EventHandler::Function(&owner, [&](const EventParam& p) { seen.flag = p.AsBool(); }));
    bus->RegisterListener(
        EventID::HintTextContent,
        EventHandler::Function(&owner, [&](const EventParam& p) { seen.index = p.AsInt(-1); }));
    bus->RegisterListener(EventID::InitLevelInfo,
                          EventHandler::Function(&owner, [&](const EventParam& p) {
                              seen.object = p.As<Listener>();
                          }));
    bus->RegisterListener(EventID::OnCheckLevelPass,
                          EventHandler::Function(&owner, [&](const EventParam& p) {
                              seen.record = p.As<DrawReport>();
                          }));
    bus->RegisterListener(
        EventID::ShowTutorial,
        EventHandler::Function(&owner, [&](const EventParam& p) { seen.path = p.AsPoints(); }));
    bus->PostEvent(EventID::LevelContent);
    bus->PostEvent(EventID::IngameWarning, true);
    bus->PostEvent(EventID::HintTextContent, 0);
    bus->PostEvent(EventID::InitLevelInfo, level);
    bus->PostEvent(EventID::OnCheckLevelPass, &report);
    bus->PostEvent(EventID::ShowTutorial, points);
    EXPECT_TRUE(seen.empty);
    EXPECT_TRUE(seen.flag);
    EXPECT_EQ(seen.index, 0);
    EXPECT_EQ(seen.object, level);
    EXPECT_EQ(seen.record, &report);
    EXPECT_EQ(seen.path, &points);
}

TEST_F(EventDispatcherTest, ReadingAnotherKindGivesTheFallback) {
    Listener* level = MakeListener("level");
    DrawReport report;
    const EventParam empty, flag(false), number(3), object(level), record(&report);
    EXPECT_TRUE(empty.AsBool(true));  // ShowHint posted empty means "with the hint text"
    EXPECT_FALSE(flag.AsBool(true));
    EXPECT_EQ(flag.AsInt(-1), -1);
    EXPECT_FALSE(number.AsBool());
    EXPECT_EQ(number.As<Listener>(), nullptr);
    EXPECT_EQ(object.As<DrawReport>(), nullptr);
    EXPECT_EQ(object.As<engine::Transform>(), nullptr);  // wrong component type
    EXPECT_EQ(record.As<Listener>(), nullptr);
    EXPECT_EQ(record.As<int>(), nullptr);
    EXPECT_EQ(object.AsPoints(), nullptr);
}

TEST_F(EventDispatcherTest, PointersNeverBecomeTheBoolPayload) {
    const Listener* level = MakeListener("level");
    const DrawReport report;
    std::vector<engine::Vector2> points{{0, 1}};
    const EventParam object(level), record(&report), path(&points);
    EXPECT_FALSE(object.isBool());
    EXPECT_EQ(object.As<Listener>(), level);
    EXPECT_FALSE(record.isBool());
    EXPECT_EQ(record.As<DrawReport>(), &report);
    EXPECT_EQ(path.AsPoints(), &points);
}

TEST_F(EventDispatcherTest, HandlerOfADestroyedObjectIsSkipped) {
    Listener* gone = MakeListener("gone");
    Listener* kept = MakeListener("kept");
    bus->RegisterListener(EventID::AddBrainPoint, EventHandler::Bind(gone, &Listener::OnA));
    bus->RegisterListener(EventID::AddBrainPoint, EventHandler::Bind(kept, &Listener::OnA));
    engine::Destroy(gone->gameObject());
    world.Step();
    bus->PostEvent(EventID::AddBrainPoint);
    EXPECT_EQ(calls, (Calls{"kept:A"}));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "AddBrainPoint: skipped a handler"));
}

TEST_F(EventDispatcherTest, ComponentShortcutsReachTheBusAndCreateItWhenMissing) {
    Listener* l = MakeListener("L");
    engine::Destroy(bus->gameObject());
    world.Step();
    EventDispatcherExtension::RegisterListener(l, EventID::ShowHint,
                                               EventHandler::Bind(l, &Listener::OnA));
    EventDispatcher* fresh = EventDispatcher::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->HandlerCount(EventType::Normal, EventID::ShowHint), 1);

    bool flag = true;
    int owner = 0;
    fresh->RegisterListener(
        EventID::ShowHint,
        EventHandler::Function(&owner, [&](const EventParam& p) { flag = p.AsBool(true); }));
    EventDispatcherExtension::PostEvent(l, EventID::ShowHint, false);
    EXPECT_FALSE(flag);
    EventDispatcherExtension::PostEvent(l, EventID::ShowHint);
    EXPECT_TRUE(flag);
    EXPECT_EQ(calls, (Calls{"L:A", "L:A"}));
}

// A handler may destroy the bus itself: the post stops there, and no later band runs on the
// freed bus.
TEST_F(EventDispatcherTest, AHandlerThatDestroysTheBusEndsThePost) {
    for (EventType destroyingBand : {EventType::Early, EventType::Normal}) {
        SCOPED_TRACE(static_cast<int>(destroyingBand));
        calls.clear();
        EventDispatcher* b = EventDispatcher::Instance();
        const engine::Ref<GameObject> busObject = b->gameObject();
        int owner = 0;
        for (EventType band : {EventType::Early, EventType::Normal, EventType::Late}) {
            const std::string name = band == EventType::Early    ? "early"
                                     : band == EventType::Normal ? "normal"
                                                                 : "late";
            b->RegisterListener(EventID::InitLevel, Note(&owner, name), band);
            if (band == destroyingBand)
                b->RegisterListener(
                    EventID::InitLevel,
                    EventHandler::Function(
                        &owner,
                        [b](const EventParam&) { engine::DestroyImmediate(b->gameObject()); }),
                    band);
        }
        b->PostEvent(EventID::InitLevel);
        const Calls expected =
            destroyingBand == EventType::Early ? Calls{"early"} : Calls{"early", "normal"};
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(busObject, nullptr) << "the bus is gone";
    }
}

// Scene data names an event and the log names it back the same way; an unknown number is a
// clear load error and logs as its number.
TEST_F(EventDispatcherTest, ScenesAndLogLinesNameEventsTheSameWay) {
    engine::LoadedScene scene = engine::LoadSceneFromString(
        R"({"name": "E", "components": [{"type": "RaiseEventInListHelper",
            "eventList": ["OnCheckLevelPass", "SuggestTouchHint", 41]}]})",
        "Events.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    const auto& list = scene.roots.at(0)->GetComponent<RaiseEventInListHelper>()->eventList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(EventIDName(list[0]), "OnCheckLevelPass");
    EXPECT_EQ(EventIDName(list[1]), "SuggestTouchHint");
    EXPECT_EQ(EventIDName(list[2]), "HintTextContent");
    EXPECT_EQ(EventIDName(static_cast<EventID>(3)), "");
    engine::LoadedScene bad = engine::LoadSceneFromString(
        R"({"name": "E", "components": [{"type": "RaiseEventHelper", "eventID": 3}]})", "Bad.json");
    EXPECT_FALSE(bad.ok());

    engine::LogCapture log;
    EventDispatcher::Instance()->RegisterListener(EventID::ShowHint, EventHandler{},
                                                  static_cast<EventType>(7));
    EventDispatcher::Instance()->RegisterListener(static_cast<EventID>(3), EventHandler{},
                                                  static_cast<EventType>(7));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown band 7 for ShowHint"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown band 7 for 3;"));
}

}  // namespace
