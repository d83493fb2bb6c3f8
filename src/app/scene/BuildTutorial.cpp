/*
 * Reads tutorial.json and builds the tutorial from it. The text is read and parsed in full before
 * the scene is touched, so a bad file leaves the scene as it was. Then come the finger layer, the
 * button board, one object per step and finally the manager. The order matters because steps take
 * the board and the first-loss panel from the TutorialObjects being filled, and the manager needs
 * the finished step list before it goes active.
 */
#include "app/scene/BuildTutorial.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildPresentation.h"
#include "app/scene/BuildUi.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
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

// Exact, case-sensitive match against the same list that BuildButtonBoard fills the board from, so
// a name accepted during parsing has an entry by the time steps are built.
bool KnownButton(std::string_view name) {
    for (std::string_view n : TutorialButtonBoard::kNames)
        if (n == name)
            return true;
    return false;
}

// Reads an array of button names, keeping order and repeats; an empty array gives an empty list.
// An unknown name is reported on its own element, so the error can point at the index.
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

// Reads one step. Name and type are required, and the type decides which other fields are: a
// button for the kinds that point at one, targets and setState for SetObjectState, a channel for
// WaitForState. A listed field that the kind has no use for passes AllowOnly but does not make the
// step fail.
TutorialStepData ParseStep(const designer::Node& s) {
    s.ExpectObject();
    s.AllowOnly(
        {"name", "type", "button", "hide", "targets", "setState", "channel", "backgroundDim", "showDelay"});
    TutorialStepData d;
    d.name = s["name"].String();
    // OneOf's result is cast straight to the enum, so kTutorialStepKindNames must stay in the
    // enum's order. The wait channel names below follow the same rule.
    d.kind = TutorialStepKind(s["type"].OneOf(kTutorialStepKindNames));
    if (PointsAtButton(d.kind)) {
        d.button = s["button"].String();
        if (!KnownButton(d.button))
            s["button"].Fail("unknown button '" + d.button + "'");
    }
    if (s.Has("hide"))
        d.hide = ButtonNames(s["hide"]);
    if (d.kind == TutorialStepKind::SetObjectState) {
        d.targets = ButtonNames(s["targets"]);
        d.setState = s["setState"].Bool();
    }
    if (d.kind == TutorialStepKind::WaitForState)
        d.channel = TutorialWaitChannel(s["channel"].OneOf(kTutorialWaitChannelNames));
    // Optional fields that are absent keep the defaults of TutorialStepData: no dimming, and a
    // delay of 2.
    if (s.Has("backgroundDim"))
        d.backgroundDim = s["backgroundDim"].Bool();
    // Zero is accepted and means no delay; a negative value is an error.
    if (s.Has("showDelay"))
        d.showDelay = s["showDelay"].FloatAtLeast(0.f);
    return d;
}

// Maps the parsed channel to the game's event channel. The result is a reference into `ch`, whose
// address the step keeps, so the channels must outlive the steps.
VoidEventChannelSO& WaitChannel(GameChannels& ch, TutorialWaitChannel channel) {
    switch (channel) {
    case TutorialWaitChannel::InitializeState:
        return ch.InitializeStateChannel;
    case TutorialWaitChannel::IdleState:
        return ch.IdleStateChannel;
    case TutorialWaitChannel::OnWinState:
        return ch.OnWinStateChannel;
    case TutorialWaitChannel::OnLoseState:
        return ch.OnLoseStateChannel;
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case TutorialWaitChannel::StateEvent:
        break;
    }
    return ch.StateEventChannel;
}

// The finger layer: a screen-space overlay in pixels, over the screens.
FingerController& BuildFinger(engine::Scene& scene, GameChannels& ch, const UiObjects& ui) {
    const FingerLayerWidgets layer = BuildFingerLayer(scene, ui.canvas);
    // The controller lives on the layer's own object, and the layer is activated only after its
    // channels and widgets are set.
    FingerController& finger = layer.layer->AddComponent<FingerController>();
    finger.FingerStateEventChannel = &ch.FingerStateEventChannel;
    finger.TapTapEventChannel = &ch.TapTapEventChannel;
    finger.DrawLineEventChannel = &ch.DrawLineEventChannel;
    finger.tutorialDim = layer.dim;
    finger.fingerHolder = layer.holder;
    finger.fingerImage = layer.finger;
    finger.taptapCircle = layer.ring;
    finger.lineRect = layer.line;
    // The link runs both ways: the controller has the widgets, and the view needs the controller.
    layer.view->finger = &finger;
    layer.layer->SetActive(true);
    return finger;
}

// The screens' own buttons, by designer name; the error names the one the screens lack.
designer::Result<TutorialButtonBoard*> BuildButtonBoard(engine::Scene& scene, const UiObjects& ui,
                                                        const std::string& display) {
    auto& board = scene.CreateObject("TutorialButtons").AddComponent<TutorialButtonBoard>();
    for (std::string_view name : TutorialButtonBoard::kNames) {
        const std::string_view widget = TutorialButtonBoard::WidgetName(name);
        // One name can match several buttons, and the board is given the whole list.
        std::vector<engine::ui::Button*> found = ui.ButtonsNamed(widget);
        // Each name on the board's list is required, even if no step in the file uses it.
        if (found.empty())
            return designer::Error{
                display, {}, "the screens have no button '" + std::string(widget) + "' for the tutorial"};
        board.Add(name, std::move(found));
    }
    return &board;
}

// What a step is made from besides its own data.
struct StepParts {
    // These are references to the caller's objects, so a StepParts must not outlive the
    // BuildTutorial call that makes it.
    engine::Scene& scene;
    GameChannels& ch;
    const ArmyObjects& army;
    const PresentationObjects& presentation;
    // Read while steps are built, so `buttons` must be set before Objects or WireButton runs, and
    // firstLosePanel before a FirstLose step is made.
    TutorialObjects& out;

    // Turns names into scene objects. A name may stand for several objects, so the result can be
    // longer than the list of names.
    std::vector<engine::GameObject*> Objects(const std::vector<std::string>& names) const {
        std::vector<engine::GameObject*> list;
        for (const std::string& n : names)
            for (engine::GameObject* o : out.buttons->objects(n))
                list.push_back(o);
        return list;
    }
    // Sets the fields shared by the two button steps; FirstFight goes through here as a
    // ButtonClickTutorial and then adds its win and lose channels.
    void WireButton(ButtonClickTutorial& b, const TutorialStepData& d) const {
        b.targetButton = out.buttons->button(d.button);
        b.HideButtons = Objects(d.hide);
        b.TapTapEventChannel = &ch.TapTapEventChannel;
        b.FingerStateEventChannel = &ch.FingerStateEventChannel;
        b.backgroundDim = d.backgroundDim;
        b.showDelay = d.showDelay;
    }
};

// Adds the component for the step's kind to `o` and wires it. A new kind needs a case here, since
// anything that leaves the switch becomes a FirstLoseTutorial.
Tutorial& BuildStep(engine::GameObject& o, const TutorialStepData& d, const StepParts& p) {
    switch (d.kind) {
    case TutorialStepKind::ButtonClick: {
        auto& b = o.AddComponent<ButtonClickTutorial>();
        p.WireButton(b, d);
        return b;
    }
    case TutorialStepKind::FirstFight: {
        auto& b = o.AddComponent<FirstFightTutorial>();
        p.WireButton(b, d);
        b.OnLoseStateChannel = &p.ch.OnLoseStateChannel;
        b.OnWinStateChannel = &p.ch.OnWinStateChannel;
        return b;
    }
    case TutorialStepKind::Merge: {
        auto& m = o.AddComponent<MergeTutorial>();
        m.FingerStateEventChannel = &p.ch.FingerStateEventChannel;
        m.DrawLineEventChannel = &p.ch.DrawLineEventChannel;
        // Null when the presentation was built without a camera rig.
        m.cam = p.presentation.camera;
        m.playerBase = p.army.playerBase;
        m.touch = p.army.touch;
        m.HideButtons = p.Objects(d.hide);
        return m;
    }
    case TutorialStepKind::WaitForState: {
        auto& w = o.AddComponent<WaitForStateTutorial>();
        w.StateEventChannel = &WaitChannel(p.ch, d.channel);
        return w;
    }
    case TutorialStepKind::SetObjectState: {
        auto& s = o.AddComponent<SetObjectState>();
        s.Target = p.Objects(d.targets);
        s.SetState = d.setState;
        return s;
    }
    // Handled after the switch, so that the function ends in a return for each kind.
    case TutorialStepKind::FirstLose:
        break;
    }
    auto& f = o.AddComponent<FirstLoseTutorial>();
    f.FirstLoseNextButton = &p.ch.FirstLoseNextButton;
    // Empty when the screens have no first-loss panel.
    f.loseUI = p.out.firstLosePanel;
    return f;
}

} // namespace

// Works on text alone, with no scene or file access. The root may hold nothing but "steps"; the
// array's order becomes the order of the steps, and an empty array gives an empty list.
designer::Result<std::vector<TutorialStepData>> ParseTutorialData(std::string_view text,
                                                                  const std::string& display) {
    return designer::ReadJson(text, display, [](const designer::Node& root) {
        root.ExpectObject();
        root.AllowOnly({"steps"});
        const designer::Node steps = root["steps"];
        steps.ExpectArray();
        std::vector<TutorialStepData> out;
        for (size_t i = 0; i < steps.size(); ++i)
            out.push_back(ParseStep(steps[i]));
        return out;
    });
}

// Builds in dependency order and returns the first error it meets.
designer::Result<TutorialObjects> BuildTutorial(GameContext& ctx, const ArmyObjects& army,
                                                const PresentationObjects& presentation, const UiObjects& ui,
                                                engine::PreferenceStore* preferences) {
    const std::filesystem::path path = ctx.dataDir / kTutorialFile;
    const std::string display = path.string();
    designer::Result<std::string> text = designer::ReadDataFile(path);
    if (!text)
        return text.error();
    designer::Result<std::vector<TutorialStepData>> steps = ParseTutorialData(*text, display);
    if (!steps)
        return steps.error();

    engine::Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    TutorialObjects out;
    out.finger = &BuildFinger(scene, ch, ui);
    // The result screens' first-loss panel (it hides the normal result panels and points the
    // finger at its next button).
    if (FirstLoseUI* panel = ui.firstLose) {
        // The callback holds a Ref instead of the raw pointer, so calling it after the panel is
        // gone does nothing.
        engine::Ref<FirstLoseUI> ref(panel);
        out.firstLosePanel = [ref](bool state) {
            if (FirstLoseUI* p = ref.get())
                p->SetState(state);
        };
    }
    designer::Result<TutorialButtonBoard*> board = BuildButtonBoard(scene, ui, display);
    if (!board)
        return board.error();
    // Must come before the loop below, because the steps look up their buttons through this
    // pointer.
    out.buttons = *board;

    const StepParts parts{scene, ch, army, presentation, out};
    engine::GameObject& stepsObject = scene.CreateObject("TutorialSteps");
    for (const TutorialStepData& d : *steps) {
        Tutorial& step = BuildStep(scene.CreateObject(d.name, &stepsObject.transform()), d, parts);
        // Steps start disabled: they work only between enter and leave.
        step.SetEnabled(false);
        step.stepName = d.name;
        // Kept in file order, which is the order the manager receives.
        out.steps.push_back(&step);
    }

    // The developer level keys come with the tutorial (the window has both; headless runs
    // only with --tutorial, so older scripts' keys do what they did).
    scene.CreateObject("ManuelController").AddComponent<ManuelController>();

    engine::GameObject& managerObject = scene.CreateObject("TutorialManager");
    // Switched off before the component is added, so the manager's hooks wait until the step list
    // and preferences are set; activating it earlier would start it with an empty list.
    managerObject.SetActive(false);
    out.manager = &managerObject.AddComponent<TutorialManager>();
    out.manager->tutorialList = out.steps;
    out.manager->preferences = preferences;
    managerObject.SetActive(true);
    return out;
}
