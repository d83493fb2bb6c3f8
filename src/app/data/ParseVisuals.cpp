/*
 * Copies the names of meshes, materials, animations, sounds and effects from the visuals file into
 * VisualNames. ParseVisuals goes through the root section by section and leaves the repeated
 * shapes, such as a mesh with its material or a name per size, to small readers. The names are
 * taken as text: nothing here checks that an asset of that name exists. A missing or unknown field
 * throws out of ParseVisuals.
 */
#include "app/data/DataParsers.h"

namespace designer {

namespace {

// Fills the struct by position, mesh first and then material, so the order here must follow the
// order of its members.
MeshMaterial ReadMeshMaterial(const Node& n) {
    n.AllowOnly({"mesh", "material"});
    return {n["mesh"].String(), n["material"].String()};
}

// {"Small": ..., "Medium": ...}, indexed by FXType.
std::array<std::string, 2> ReadBySize(const Node& n) {
    n.AllowOnly({"Small", "Medium"});
    return {n["Small"].String(), n["Medium"].String()};
}

SoundNames ReadSounds(const Node& n) {
    n.AllowOnly(
        {"folder", "extension", "explosion", "shoot", "click", "engineGas", "droneGas", "fail", "success"});
    SoundNames s;
    // These two may be empty, unlike the clip names below, which use the default of String and
    // must hold text.
    s.folder = n["folder"].String(/*allowEmpty=*/true);
    s.extension = n["extension"].String(/*allowEmpty=*/true);
    s.explosion = ReadBySize(n["explosion"]);
    s.shoot = ReadBySize(n["shoot"]);
    s.click = n["click"].String();
    s.engineGas = n["engineGas"].String();
    s.droneGas = n["droneGas"].String();
    s.fail = n["fail"].String();
    s.success = n["success"].String();
    return s;
}

EffectNames ReadEffects(const Node& n) {
    n.AllowOnly({"circle", "spark", "explosion", "confetti"});
    EffectNames e;
    e.circle = n["circle"].String();
    e.spark = ReadBySize(n["spark"]);
    e.explosion = ReadBySize(n["explosion"]);
    e.confetti = n["confetti"].String();
    return e;
}

SceneryNames ReadScenery(const Node& n) {
    n.AllowOnly({"flagPole", "basePlate"});
    return {n["flagPole"].String(), n["basePlate"].String()};
}

} // namespace

void ParseVisuals(const Node& root, DesignerData& out) {
    root.AllowOnly({"unit", "healthbar", "projectileMesh", "ground", "slotTile", "slotHighlight", "enemyArea",
                    "attackCircle", "flagCloth", "sounds", "effects", "scenery"});
    VisualNames v;
    const Node unit = root["unit"];
    unit.AllowOnly({"material", "hullMeshSuffix", "turretMeshSuffix", "bodyMeshSuffix", "rotorMesh",
                    "tankAnimation", "droneAnimation"});
    v.unit.material = unit["material"].String();
    v.unit.hullMeshSuffix = unit["hullMeshSuffix"].String();
    v.unit.turretMeshSuffix = unit["turretMeshSuffix"].String();
    v.unit.bodyMeshSuffix = unit["bodyMeshSuffix"].String();
    v.unit.rotorMesh = unit["rotorMesh"].String();
    v.unit.tankAnimation = unit["tankAnimation"].String();
    v.unit.droneAnimation = unit["droneAnimation"].String();
    v.healthbar = ReadMeshMaterial(root["healthbar"]);
    v.projectileMesh = root["projectileMesh"].String();
    v.ground = ReadMeshMaterial(root["ground"]);
    v.slotTile = ReadMeshMaterial(root["slotTile"]);
    v.slotHighlight = ReadMeshMaterial(root["slotHighlight"]);
    v.enemyArea = ReadMeshMaterial(root["enemyArea"]);
    v.attackCircle = ReadMeshMaterial(root["attackCircle"]);
    const Node cloth = root["flagCloth"];
    cloth.AllowOnly({"Enemy", "Player"});
    // The slot in flagCloth comes from this order, Enemy at 0 and Player at 1, whatever order the
    // file lists them in.
    v.flagCloth = {cloth["Enemy"].String(), cloth["Player"].String()};
    v.sounds = ReadSounds(root["sounds"]);
    v.effects = ReadEffects(root["effects"]);
    v.scenery = ReadScenery(root["scenery"]);
    // Assigned last, so a field that fails above leaves out.visuals untouched.
    out.visuals = std::move(v);
}

} // namespace designer
