#pragma once

// Keyboard stand-ins for the main screen's buttons until the screens have them: B buys a
// tank, D a drone, Enter (or the keypad's) presses Fight, and on a result Enter claims the
// reward and N declines. Only the window has it; headless runs press buttons through the
// play driver.
#include "engine/core/Component.h"

class VoidEventChannelSO;

class DesktopKeys : public engine::Component {
public:
    VoidEventChannelSO* OnWinStateChannel = nullptr;
    VoidEventChannelSO* OnLoseStateChannel = nullptr;

    // What the last key did, for the tests: "bought tank", "fight", "claim", ...
    const char* lastAction() const { return m_lastAction; }

    void OnWin() { m_result = true; }
    void OnLose() { m_result = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Buy(bool drone);

    bool m_result = false; // a result announced and not yet answered
    const char* m_lastAction = "";
};
