#pragma once

// The buttons the tutorial steps point at and hide, by their designer names (BuyTank,
// BuyDrone, Fight, Claim, NoThanks, FirstLoseNext). Each name has a scene object (its
// active flag is whether the button shows; steps hide it through HideButtons) and a
// TutorialButton the steps listen to. Scenes whose screens have widgets hand in the widget's
// position; headless drivers press the buttons here when they press the real action.
#include "engine/core/Component.h"
#include "tutorial/TutorialButton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

class TutorialButtonBoard : public engine::Component {
public:
    static constexpr std::string_view kNames[] = {"BuyTank", "BuyDrone", "Fight",
                                                  "Claim",   "NoThanks", "FirstLoseNext"};

    // Makes one child object and one button per name (call once, when the board is live).
    void Build();
    FunctionButton* button(std::string_view name);
    engine::GameObject* object(std::string_view name);
    // False while a tutorial step hides the button; true for names it does not know.
    bool Showing(std::string_view name) const;
    // The button was pressed: its tutorial listeners run.
    void Press(std::string_view name);

private:
    struct Entry {
        std::string name;
        engine::GameObject* object = nullptr;
        std::unique_ptr<FunctionButton> button;
    };
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> m_entries;
};
