#include "app/scene/BuildTutorial.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"
#include "app/scene/BuildArmy.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonBounds.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "foundation/GameChannels.h"
#include "tutorial/EarlierTutorial.h"
#include "tutorial/FingerController.h"
#include "tutorial/GameSteps.h"
#include "tutorial/GenericSteps.h"
#include "tutorial/TutorialButtonBoard.h"
#include "tutorial/TutorialManager.h"
#include "ui/FingerLayerUI.h"
#include "ui/ResultWidgets.h"

namespace {

constexpr std::string_view kTypes[] = {"ButtonClick",  "FirstFight",     "Merge",
                                       "WaitForState", "SetObjectState", "FirstLose"};
constexpr std::string_view kWaitChannels[] = {"InitializeStateChannel", "IdleStateChannel",
                                              "OnWinStateChannel", "OnLoseStateChannel", "StateEventChannel"};

bool KnownButton(std::string_view name) {
    for (std::string_view n : TutorialButtonBoard::kNames)
        if (n == name)
            return true;
    return false;
}

std::vector<std::string> ButtonNames(const designer::Node& list) {
    list.ExpectArray();
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const designer::Node n = list[i];
        std::string name = n.String();
        if (!KnownButton(name))
            n.Fail("unknown button '" + name +
                   "' (BuyTank, BuyDrone, Fight, Claim, NoThanks, FirstLoseNext)");
        out.push_back(std::move(name));
    }
    return out;
}

VoidEventChannelSO* WaitChannel(GameChannels& ch, std::string_view name) {
    if (name == "InitializeStateChannel")
        return &ch.InitializeStateChannel;
    if (name == "IdleStateChannel")
        return &ch.IdleStateChannel;
    if (name == "OnWinStateChannel")
        return &ch.OnWinStateChannel;
    if (name == "OnLoseStateChannel")
        return &ch.OnLoseStateChannel;
    return &ch.StateEventChannel;
}

} // namespace

std::string ParseTutorialData(std::string_view text, const std::string& display,
                              std::vector<TutorialStepData>& out) {
    if (const std::string deep = engine::json::Exceeded(text, {}); !deep.empty())
        return display + ": " + deep;
    try {
        const designer::Json json = designer::Json::parse(text);
        const designer::Node root(json, "");
        root.ExpectObject();
        root.AllowOnly({"steps"});
        const designer::Node steps = root["steps"];
        steps.ExpectArray();
        for (size_t i = 0; i < steps.size(); ++i) {
            const designer::Node s = steps[i];
            s.ExpectObject();
            s.AllowOnly({"name", "type", "button", "hide", "targets", "setState", "channel", "backgroundDim",
                         "showDelay"});
            TutorialStepData d;
            d.name = s["name"].String();
            d.type = std::string(kTypes[size_t(s["type"].OneOf(
                {"ButtonClick", "FirstFight", "Merge", "WaitForState", "SetObjectState", "FirstLose"}))]);
            const bool buttonStep = d.type == "ButtonClick" || d.type == "FirstFight";
            if (buttonStep) {
                d.button = s["button"].String();
                if (!KnownButton(d.button))
                    s["button"].Fail("unknown button '" + d.button + "'");
            }
            if (s.Has("hide"))
                d.hide = ButtonNames(s["hide"]);
            if (d.type == "SetObjectState") {
                d.targets = ButtonNames(s["targets"]);
                d.setState = s["setState"].Bool();
            }
            if (d.type == "WaitForState")
                d.channel = std::string(kWaitChannels[size_t(
                    s["channel"].OneOf({"InitializeStateChannel", "IdleStateChannel", "OnWinStateChannel",
                                        "OnLoseStateChannel", "StateEventChannel"}))]);
            if (s.Has("backgroundDim"))
                d.backgroundDim = s["backgroundDim"].Bool();
            if (s.Has("showDelay"))
                d.showDelay = s["showDelay"].FloatAtLeast(0.f);
            out.push_back(std::move(d));
        }
    } catch (const designer::DataError& e) {
        return display + ": " + (e.path().empty() ? std::string() : e.path() + ": ") + e.what();
    } catch (const designer::Json::exception& e) {
        return display + ": not valid JSON (" + e.what() + ")";
    }
    return {};
}

std::string BuildTutorial(GameContext& ctx, const ArmyObjects& army, TutorialObjects& out,
                          engine::PreferenceStore* preferences) {
    const std::filesystem::path path = ctx.dataDir / kTutorialFile;
    const std::string display = path.string();
    std::string text;
    if (std::string error = designer::ReadDataFile(path, text); !error.empty())
        return error;
    std::vector<TutorialStepData> steps;
    if (std::string error = ParseTutorialData(text, display, steps); !error.empty())
        return error;

    engine::Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;

    // The finger layer: a screen-space overlay in pixels, over the screens.
    const engine::ui::Canvas* screens = scene.FindObjectOfType<engine::ui::Canvas>();
    const FingerLayerWidgets layer = BuildFingerLayer(scene, screens);
    FingerController& finger = layer.layer->AddComponent<FingerController>();
    finger.FingerStateEventChannel = &ch.FingerStateEventChannel;
    finger.TapTapEventChannel = &ch.TapTapEventChannel;
    finger.DrawLineEventChannel = &ch.DrawLineEventChannel;
    finger.tutorialDim = layer.dim;
    finger.fingerHolder = layer.holder;
    finger.fingerImage = layer.finger;
    finger.taptapCircle = layer.ring;
    finger.lineRect = layer.line;
    layer.view->finger = &finger;
    layer.layer->SetActive(true);
    out.finger = &finger;

    // The result screens' first-loss panel (it hides the normal result panels and points the
    // finger at its next button).
    if (FirstLoseUI* panel = scene.FindObjectOfType<FirstLoseUI>(true)) {
        engine::Ref<FirstLoseUI> ref(panel);
        out.firstLosePanel = [ref](bool state) {
            if (FirstLoseUI* p = ref.get())
                p->SetState(state);
        };
    }

    // The screens' own buttons, by designer name.
    engine::GameObject& board = scene.CreateObject("TutorialButtons");
    out.buttons = &board.AddComponent<TutorialButtonBoard>();
    const std::vector<engine::ui::Button*> widgets = scene.FindObjectsOfType<engine::ui::Button>(true);
    for (std::string_view name : TutorialButtonBoard::kNames) {
        const std::string_view widget = TutorialButtonBoard::WidgetName(name);
        std::vector<engine::ui::Button*> found;
        for (engine::ui::Button* b : widgets)
            if (b->gameObject().name() == widget)
                found.push_back(b);
        if (found.empty())
            return display + ": the screens have no button '" + std::string(widget) + "' for the tutorial";
        out.buttons->Add(name, std::move(found));
    }

    auto objects = [&](const std::vector<std::string>& names) {
        std::vector<engine::GameObject*> list;
        for (const std::string& n : names)
            for (engine::GameObject* o : out.buttons->objects(n))
                list.push_back(o);
        return list;
    };
    engine::GameObject& stepsObject = scene.CreateObject("TutorialSteps");
    for (const TutorialStepData& d : steps) {
        engine::GameObject& o = scene.CreateObject(d.name, &stepsObject.transform());
        Tutorial* step = nullptr;
        auto wireButton = [&](ButtonClickTutorial& b) {
            b.targetButton = out.buttons->button(d.button);
            b.HideButtons = objects(d.hide);
            b.TapTapEventChannel = &ch.TapTapEventChannel;
            b.FingerStateEventChannel = &ch.FingerStateEventChannel;
            b.backgroundDim = d.backgroundDim;
            b.showDelay = d.showDelay;
        };
        if (d.type == "ButtonClick") {
            auto& b = o.AddComponent<ButtonClickTutorial>();
            wireButton(b);
            step = &b;
        } else if (d.type == "FirstFight") {
            auto& b = o.AddComponent<FirstFightTutorial>();
            wireButton(b);
            b.OnLoseStateChannel = &ch.OnLoseStateChannel;
            b.OnWinStateChannel = &ch.OnWinStateChannel;
            step = &b;
        } else if (d.type == "Merge") {
            auto& m = o.AddComponent<MergeTutorial>();
            m.FingerStateEventChannel = &ch.FingerStateEventChannel;
            m.DrawLineEventChannel = &ch.DrawLineEventChannel;
            m.cam = engine::Camera::main(scene);
            m.playerBase = army.playerBase;
            m.touch = army.touch;
            m.HideButtons = objects(d.hide);
            step = &m;
        } else if (d.type == "WaitForState") {
            auto& w = o.AddComponent<WaitForStateTutorial>();
            w.StateEventChannel = WaitChannel(ch, d.channel);
            step = &w;
        } else if (d.type == "SetObjectState") {
            auto& s = o.AddComponent<SetObjectState>();
            s.Target = objects(d.targets);
            s.SetState = d.setState;
            step = &s;
        } else {
            auto& f = o.AddComponent<FirstLoseTutorial>();
            f.FirstLoseNextButton = &ch.FirstLoseNextButton;
            f.loseUI = out.firstLosePanel;
            step = &f;
        }
        // Steps start disabled: they work only between enter and leave.
        step->SetEnabled(false);
        step->stepName = d.name;
        out.steps.push_back(step);
    }

    // The developer level keys come with the tutorial (the window has both; headless runs
    // only with --tutorial, so older scripts' keys do what they did).
    scene.CreateObject("ManuelController").AddComponent<ManuelController>();

    engine::GameObject& managerObject = scene.CreateObject("TutorialManager");
    managerObject.SetActive(false);
    out.manager = &managerObject.AddComponent<TutorialManager>();
    out.manager->tutorialList = out.steps;
    out.manager->preferences = preferences;
    managerObject.SetActive(true);
    return {};
}
