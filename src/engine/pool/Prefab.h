#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A template of pooled objects: a factory that builds one fresh, complete instance in the
// scene. The pool keys its instances by the prefab's address, so a prefab must stay put
// (keep it in the catalogue or effect list that owns it) for as long as the pool lives.
struct Prefab {
    std::string name;
    std::function<GameObject&(Scene&)> build;
};

} // namespace engine
