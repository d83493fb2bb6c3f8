#include "tutorial/TutorialButtonBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

void TutorialButtonBoard::Build() {
    if (!m_entries.empty())
        return;
    for (std::string_view name : kNames) {
        Entry e;
        e.name = name;
        e.object = &scene().CreateObject(std::string(name), &transform());
        e.button = std::make_unique<FunctionButton>();
        m_entries.push_back(std::move(e));
    }
}

const TutorialButtonBoard::Entry* TutorialButtonBoard::Find(std::string_view name) const {
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

FunctionButton* TutorialButtonBoard::button(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->button.get() : nullptr;
}

engine::GameObject* TutorialButtonBoard::object(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->object : nullptr;
}

bool TutorialButtonBoard::Showing(std::string_view name) const {
    const Entry* e = Find(name);
    return !e || e->object->activeSelf();
}

void TutorialButtonBoard::Press(std::string_view name) {
    if (const Entry* e = Find(name))
        e->button->Press();
}
