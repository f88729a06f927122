/*
 * Runs text commands against the live game and answers each with one JSON object. Run reads lines
 * until the input ends or a quit is asked for, and Execute splits a line into words, offers it to
 * the input commands, then to give and take, then to a table that checks the argument count and
 * calls a member function. Handlers that need a scene, a player or a manager look it up on each
 * call, so commands keep working across a scene change. Commands that pass game time step the
 * host's frame callback with the shared dt_, and frames_ keeps the running total that replies and
 * dumps report.
 */
#include "app/Console.h"
#include "app/ConsoleScreens.h"
#include "app/ConsoleButtons.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/ConsoleCreatures.h"
#include "game/GameManager.h"
#include "platform/core/ParseNumber.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldBounds.h"
#include "platform/render/Camera.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "world/WorldManager.h"

namespace Thornvale {

namespace {

using Reply = nlohmann::ordered_json;

// The JSON type keeps insertion order, so "ok" stays ahead of whatever a handler adds afterwards.
Reply Ok() { return Reply{{"ok", true}}; }

Reply Fail(const std::string& error) { return Reply{{"ok", false}, {"error", error}}; }

// Words are split at whitespace and there is no quoting, so a name that holds a space cannot be
// passed as one word.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Reads `count` numbers from a[first...]; the error names the one that is not a number.
bool ParseFloats(const std::vector<std::string>& a, size_t first, size_t count, float* out, std::string& error) {
    for (size_t i = 0; i < count; ++i) {
        // Nothing here checks that the words exist; the argument counts in Execute's table
        // guarantee it. On failure the numbers before the bad one are already in `out`.
        if (!tv::ParseNumber(a[first + i], out[i])) {
            error = "not a number: \"" + a[first + i] + "\"";
            return false;
        }
    }
    return true;
}

// Reads a position of `a[first...]` that may reach physics: numbers within the world's box.
bool ParsePosition(const std::vector<std::string>& a, size_t first, tv::Vec3& out, std::string& error) {
    float p[3];
    if (!ParseFloats(a, first, 3, p, error)) return false;
    out = {p[0], p[1], p[2]};
    // `out` is filled before this test, so a caller must not use it after a false return.
    if (!tv::InWorldBounds(out)) {
        error = "the position is outside the world (each coordinate from -100000 to 100000)";
        return false;
    }
    return true;
}

Reply Vec(const tv::Vec3& v) { return Reply::array({v.x, v.y, v.z}); }

// The object named `name` (a path when it holds a "/"), searched depth first from the roots.
tv::SceneObject* FindByName(tv::Scene& scene, const std::string& name) {
    // Paths may pick one of several same-named siblings: "Content/Recipe[2]/CraftButton".
    if (name.find('/') != std::string::npos || name.find('[') != std::string::npos) return FindByUniquePath(scene, name);
    // Objects with a button are tried first, so a bare name shared by a label and a button finds
    // the button. The second pass takes any object of that name, which lets Press answer "is not a
    // button" rather than "no object".
    for (tv::SceneObject* o : scene.AllObjects()) {
        if (o->name == name && o->GetComponent<tv::Button>()) return o;
    }
    for (tv::SceneObject* o : scene.AllObjects()) {
        if (o->name == name) return o;
    }
    return nullptr;
}

}  // namespace

Console::Console(tv::Engine& engine, Host host) : engine_(engine), host_(std::move(host)) {}

int Console::Run(std::istream& in, std::ostream& out) {
    bool anyFailed = false;
    std::string line;
    // Both quit flags are tested before the read, so no further line is taken from the input once
    // a quit is asked for. The reply to the quitting command itself is still written.
    while (!quit_ && !engine_.quitRequested && std::getline(in, line)) {
        Reply reply = Execute(line);
        // Blank and comment lines give an empty object: they write nothing and do not count as
        // failures.
        if (reply.empty()) continue;
        if (!reply.value("ok", false)) anyFailed = true;
        // By default dump() throws on text that is not valid UTF-8, and object names or labels can
        // end up in a reply. The replace handler substitutes such bytes, and the indent of -1
        // keeps the reply on one line.
        out << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // A program on the other end of a pipe may wait for this reply before it sends its next
        // command, so the reply must not sit in a buffer.
        out.flush();
    }
    return anyFailed ? 3 : 0;
}

Reply Console::Execute(const std::string& rawLine) {
    std::string line = rawLine;
    // A "#" starts a comment anywhere, even inside a word: "scene a#b" runs as "scene a".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    Args a = SplitWords(line);
    if (a.empty()) return Reply();
    const std::string cmd = a[0];

    // The counts leave out the command name, which stays in a[0], so arguments start at a[1]. A
    // handler may read a[1] to a[minArgs] without a check; only an optional argument needs a look
    // at a.size().
    struct Command {
        const char* name;
        size_t minArgs;
        size_t maxArgs;
        Reply (Console::*run)(const Args&);
        const char* usage;
    };
    static const Command commands[] = {
        {"frames", 1, 1, &Console::Frames, "frames N"},
        {"seconds", 1, 1, &Console::Seconds, "seconds S"},
        {"dt", 1, 1, &Console::SetDt, "dt S"},
        {"scene", 1, 1, &Console::ChangeScene, "scene NAME"},
        {"press", 1, 2, &Console::Press, "press NAME [ARG]"},
        {"tp", 3, 3, &Console::Teleport, "tp X Y Z"},
        {"look", 2, 2, &Console::Look, "look YAW PITCH"},
        {"lookat", 3, 3, &Console::LookAt, "lookat X Y Z"},
        {"attack", 0, 0, &Console::Attack, "attack"},
        {"hour", 1, 1, &Console::Hour, "hour H"},
        {"spawn", 4, 5, &Console::Spawn, "spawn TEMPLATE X Y Z [YAW]"},
        {"ray", 8, 8, &Console::Ray, "ray X Y Z DX DY DZ DIST MASK"},
        {"background", 0, 0, &Console::Background, "background"},
        {"save", 0, 0, &Console::Save, "save"},
        {"screenshot", 1, 1, &Console::Screenshot, "screenshot FILE"},
        {"dump", 0, 0, &Console::Dump, "dump"},
        {"ads", 1, 1, &Console::AdsState, "ads ready|unready|missing"},
        {"buttons", 0, 0, &Console::Buttons, "buttons"},
        {"build", 1, 1, &Console::BuildCommand, "build ID"},
        {"equip", 1, 1, &Console::Equip, "equip ID"},
        {"quit", 0, 0, &Console::Quit, "quit"},
    };

    Reply reply;
    // Input commands are asked first, so one that shares a name with a table entry would hide it.
    if (auto input = ExecuteInput(a)) {
        reply = std::move(*input);
    } else if (cmd == "give" || cmd == "take") {
        // These two share one handler that takes a direction flag, which does not fit the table's
        // function type, so their count is checked here: three words, with the name.
        reply = a.size() == 3 ? Give(a, cmd == "give") : Fail("usage: " + cmd + " ID N");
    } else {
        const Command* found = nullptr;
        for (const Command& c : commands) {
            if (cmd == c.name) found = &c;
        }
        if (!found) {
            reply = Fail("unknown command \"" + cmd + "\"");
        } else if (a.size() - 1 < found->minArgs || a.size() - 1 > found->maxArgs) {
            reply = Fail(std::string("usage: ") + found->usage);
        } else {
            reply = (this->*(found->run))(a);
        }
    }
    // Starting from "cmd" puts it first in the output. The handler's members are copied after it,
    // so one named "cmd" would replace it.
    Reply tagged{{"cmd", cmd}};
    for (auto it = reply.begin(); it != reply.end(); ++it) tagged[it.key()] = it.value();
    return tagged;
}

// Stops early when the engine asks to quit, and counts only frames that ran. It is shared so that
// frames_ stays right for every command that steps time.
void Console::RunFrames(int count) {
    for (int i = 0; i < count && !engine_.quitRequested; ++i) {
        host_.runFrame(dt_);
        ++frames_;
    }
}

Reply Console::Frames(const Args& a) {
    int n = 0;
    // Zero is allowed: "frames 0" runs nothing and reports the current total.
    if (!tv::ParseNumber(a[1], n) || n < 0) return Fail("frames needs a whole number of 0 or more");
    RunFrames(n);
    Reply r = Ok();
    r["frame"] = frames_;
    return r;
}

Reply Console::Seconds(const Args& a) {
    float s = 0.0f;
    if (!tv::ParseNumber(a[1], s) || s < 0.0f) return Fail("seconds needs a number of 0 or more");
    // Enough frames to cover the time; a hair of slack so 1.0 s at 1/60 is 60 frames, not 61.
    const float frames = std::ceil(s / dt_ - 1e-4f);
    // Past the range of a frame count the conversion below would be undefined.
    if (frames >= static_cast<float>(std::numeric_limits<int>::max())) {
        return Fail("seconds covers too many frames at this dt");
    }
    const int n = static_cast<int>(frames);
    RunFrames(n);
    Reply r = Ok();
    r["frame"] = frames_;
    // "frame" is the running total, while "frames" is the count worked out for this command, even
    // if a quit cut the run short.
    r["frames"] = n;
    return r;
}

Reply Console::SetDt(const Args& a) {
    float s = 0.0f;
    // dt_ has to stay above 0 because Seconds divides by it. The new step holds for all later
    // frames, including those of ChangeScene.
    if (!tv::ParseNumber(a[1], s) || s <= 0.0f || s > 60.0f) return Fail("dt needs a number above 0 and at most 60");
    dt_ = s;
    return Ok();
}

Reply Console::ChangeScene(const Args& a) {
    std::string error;
    if (!tv::SceneLoader::LoadNow(a[1], &error)) return Fail(error);
    // Runs one frame in the new scene before replying. The name is read afterwards, so the reply
    // tells which scene is current then.
    RunFrames(1);
    Reply r = Ok();
    r["scene"] = engine_.scene() ? engine_.scene()->name() : "";
    return r;
}

Reply Console::Press(const Args& a) {
    tv::Scene* scene = engine_.scene();
    if (!scene) return Fail("no scene is running");
    tv::SceneObject* o = FindByName(*scene, a[1]);
    if (!o) return Fail("no object \"" + a[1] + "\"");
    auto* button = o->GetComponent<tv::Button>();
    if (!button) return Fail("\"" + a[1] + "\" is not a button");
    // The argument given here is for this click only; the button keeps its authored one.
    std::optional<int> argument;
    if (a.size() == 3) {
        int arg = 0;
        if (!tv::ParseNumber(a[2], arg)) return Fail("the argument must be a whole number");
        argument = arg;
    }
    const tv::ClickOutcome outcome = tv::UiInput::ClickButton(button, argument);
    if (outcome != tv::ClickOutcome::Clicked) return Fail(std::string("not clicked: ") + tv::ToString(outcome));
    return Ok();
}

Reply Console::Teleport(const Args& a) {
    tv::Vec3 p;
    std::string error;
    if (!ParsePosition(a, 1, p, error)) return Fail(error);
    Player* player = ThePlayer();
    if (!player) return Fail("no player in this scene");
    player->transform().SetPosition(p);
    return Ok();
}

// Yaw turns the player and pitch tilts the camera. A camera with a parent gets the pitch as a
// local rotation and takes its heading from above; a free camera has nothing to inherit from, so
// it gets both angles.
Reply Console::Look(const Args& a) {
    float v[2];
    std::string error;
    if (!ParseFloats(a, 1, 2, v, error)) return Fail(error);
    Player* player = ThePlayer();
    if (!player) return Fail("no player in this scene");
    player->transform().SetRotation(tv::EulerRotation(0.0f, v[0], 0.0f));
    if (tv::Camera* cam = tv::Camera::Main()) {
        if (cam->object().parent()) {
            cam->transform().SetLocalRotation(tv::EulerRotation(v[1], 0.0f, 0.0f));
        } else {
            cam->transform().SetRotation(tv::EulerRotation(v[1], v[0], 0.0f));
        }
    }
    return Ok();
}

Reply Console::LookAt(const Args& a) {
    float p[3];
    std::string error;
    // Uses the plain number reader, not ParsePosition, because the target is only looked at and
    // nothing is placed there.
    if (!ParseFloats(a, 1, 3, p, error)) return Fail(error);
    tv::Camera* cam = tv::Camera::Main();
    if (!cam) return Fail("no main camera in this scene");
    const tv::Vec3 target(p[0], p[1], p[2]);
    const tv::Vec3 dir = target - cam->transform().position();
    // With no distance there is no direction to take the angles from.
    if (glm::length(dir) < 1e-5f) return Fail("the camera is at that point");
    // Turn the player about the vertical and the camera up or down, as a player would.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // The horizontal part of the distance. For a direction of (0, -1, 1) yaw is 0, flat is 1 and
    // pitch is atan2(1, 1), or 45 degrees, so a positive pitch looks down. Straight up or down
    // flat is 0, which atan2 handles.
    const float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    const float pitch = glm::degrees(std::atan2(-dir.y, flat));
    if (Player* player = ThePlayer(); player && cam->object().parent()) {
        // The player turns first because a child camera swings with its parent; the camera's world
        // rotation is set after that, so it ends up exact.
        player->transform().SetRotation(tv::EulerRotation(0.0f, yaw, 0.0f));
        cam->transform().SetRotation(tv::EulerRotation(pitch, yaw, 0.0f));
    } else {
        cam->transform().LookAt(target);
    }
    Reply r = Ok();
    r["yaw"] = yaw;
    r["pitch"] = pitch;
    return r;
}

Reply Console::Attack(const Args&) {
    EquipmentManager* em = EquipmentManager::Instance();
    if (!em) return Fail("no equipment manager in this scene");
    em->Attack();
    return Ok();
}

Reply Console::Give(const Args& a, bool add) {
    int id = 0, n = 0;
    if (!tv::ParseNumber(a[1], id) || !tv::ParseNumber(a[2], n)) return Fail("the id and count must be whole numbers");
    Inventory* inv = Inventory::Instance();
    if (!inv) return Fail("no inventory in this scene");
    Reply r = Ok();
    // "ok" says only that the call was made; what the inventory answered is in "result".
    r["result"] = add ? inv->AddItem(id, n) : inv->RemoveItem(id, n);
    return r;
}

Reply Console::Hour(const Args& a) {
    int h = 0;
    if (!tv::ParseNumber(a[1], h)) return Fail("the hour must be a whole number");
    WorldManager* wm = WorldManager::Instance();
    if (!wm) return Fail("no world manager in this scene");
    // The hour is passed on as given; only its being a whole number is checked here.
    wm->SetTime(h);
    return Ok();
}

Reply Console::Spawn(const Args& a) {
    float p[4] = {0, 0, 0, 0};
    std::string error;
    // Five words leave three numbers and six leave four, so p[3], the yaw, keeps its 0 when it is
    // not given. The table's limit of five arguments keeps this within p. ParsePosition then reads
    // the first three again for the bounds check.
    if (!ParseFloats(a, 2, a.size() - 2, p, error)) return Fail(error);
    tv::Vec3 at;
    if (!ParsePosition(a, 2, at, error)) return Fail(error);
    std::string path = a[1];
    // Both forms work: "rock" becomes "templates/rock", and "templates/rock" stays as it is.
    if (path.rfind("templates/", 0) != 0) path = "templates/" + path;
    auto templ = tv::Assets::Get<tv::Template>(path, error);
    if (!templ) return Fail(error);
    tv::Scene* scene = engine_.scene();
    if (!scene) return Fail("no scene is running");
    tv::SceneObject* o =
        tv::ObjectBuilder::Clone(*scene, *templ, at, tv::EulerRotation(0.0f, p[3], 0.0f), nullptr, &error);
    if (!o) return Fail(error);
    Reply r = Ok();
    r["object"] = o->Path();
    // "creature" appears only when the new object was adopted as one; otherwise the member is left
    // out, not set to false.
    if (AdoptSpawnedCreature(*o)) r["creature"] = true;
    return r;
}

Reply Console::Ray(const Args& a) {
    // v[0] to v[2] are the origin, v[3] to v[5] the direction and v[6] the distance. The mask in
    // a[8] is parsed apart because it may be hexadecimal.
    float v[7];
    std::string error;
    if (!ParseFloats(a, 1, 7, v, error)) return Fail(error);
    // Wider than the 32-bit mask, so that a negative or too large number can be seen and refused
    // before the cast cuts it down.
    long long mask = 0;
    {
        const std::string& m = a[8];
        // The prefix is cut off and only picks the base: "0x10" is read as "10" in base 16 and
        // gives 16, while a plain "10" gives 10.
        const bool hex = m.rfind("0x", 0) == 0 || m.rfind("0X", 0) == 0;
        if (!tv::ParseNumber(std::string_view(m).substr(hex ? 2 : 0), mask, hex ? 16 : 10) || mask < 0 ||
            mask > 0xFFFFFFFFLL) {
            return Fail("the mask must be a whole number from 0 to 4294967295 (or 0x...)");
        }
    }
    tv::Scene* scene = engine_.scene();
    if (!scene) return Fail("no scene is running");
    tv::Vec3 from;
    if (!ParsePosition(a, 1, from, error)) return Fail(error);
    // A ray may not reach past the far side of the world either.
    if (v[6] < 0.0f || v[6] > 4.0f * tv::kWorldBound) return Fail("the distance must be from 0 to 400000");
    const tv::Vec3 dir(v[3], v[4], v[5]);
    // Written as a negated >= so that a NaN length is refused too. The finite test catches
    // components so large that their squares overflow; normalizing needs a real, nonzero length.
    if (!(glm::length(dir) >= 1e-6f) || !std::isfinite(glm::length(dir))) return Fail("the direction has no length");
    // The direction is normalized so that the distance does not depend on its length: "0 0 5" with
    // a distance of 10 reaches 10 units, not 50.
    auto hit = (*scene).System<tv::PhysicsWorld>().Raycast(from, glm::normalize(dir), v[6], static_cast<uint32_t>(mask));
    Reply r = Ok();
    // A miss is still a successful command: "ok" is true, "hit" is false and the members below are
    // absent.
    r["hit"] = hit.has_value();
    if (hit) {
        r["point"] = Vec(hit->point);
        r["normal"] = Vec(hit->normal);
        r["distance"] = hit->distance;
        r["object"] = hit->object ? hit->object->Path() : "";
        r["tag"] = hit->object ? hit->object->tag : "";
        r["layer"] = hit->object ? hit->object->layer() : 0;
    }
    return r;
}

Reply Console::Background(const Args&) {
    // Sends the pause and the resume back to back, with no frame run between them.
    engine_.SendAppPause(true);
    engine_.SendAppPause(false);
    return Ok();
}

Reply Console::Save(const Args&) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return Fail("no game manager in this scene");
    gm->Save();
    return Ok();
}

Reply Console::Screenshot(const Args& a) {
    // A host that draws nothing leaves this callback empty, and calling an empty std::function
    // throws.
    if (!host_.screenshot) return Fail("screenshots need a window (run without --headless)");
    std::string error;
    if (!host_.screenshot(a[1], error)) return Fail(error);
    // The host draws a frame for the picture outside RunFrames, so it is counted here, and only
    // after success.
    ++frames_;
    Reply r = Ok();
    r["file"] = a[1];
    return r;
}

Reply Console::Dump(const Args&) {
    Reply r = Ok();
    Reply state = DumpState(engine_, frames_);
    // The state is merged in flat beside "ok"; a state member with that name would replace it.
    for (auto it = state.begin(); it != state.end(); ++it) r[it.key()] = it.value();
    return r;
}

Reply Console::AdsState(const Args& a) {
    std::string error;
    if (!SetAdState(a[1], error)) return Fail(error);
    return Ok();
}

Reply Console::Quit(const Args&) {
    // Only sets the flag: Run still writes this reply, then leaves its loop. Earlier failures keep
    // their exit code of 3.
    quit_ = true;
    return Ok();
}

}  // namespace Thornvale
