// Scenes: a game's sound events over time, one a line, read and checked
// against the loaded engineers before anything runs. SCENES.md describes
// the format.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "engineer/Boundary.h"
#include "platform/FileKinds.h"
#include "tools/vekhost/engineers/EngineerCatalog.h"

namespace vekhost {

// The longest scene, and so the longest render: ten minutes.
constexpr int64_t kMaxSceneMs = 10 * 60 * 1000;
// Paths and texts go into the host's fixed text fields, with their NUL.
constexpr size_t kMaxTextChars = vek::kTextFieldSize - 1;

enum class EventKind { Action, Expression, Frame, End };

// Every kind of scene event, one row each in the enum's order: how a scene
// writes it. The reader and the fuzz target take it from here; the picture
// keeps a colour per kind (checked by OneRowPerKind) and the run a switch
// that must name every kind (SceneRun.cpp makes -Wswitch an error), so that
// a new kind does not build until each of them handles it.
struct EventKindRow {
    EventKind kind;
    const char* word;  // the word after the time; null: the event calls an engineer's entry by name
};
inline constexpr EventKindRow kEventKinds[] = {
    {EventKind::Action, nullptr},
    {EventKind::Expression, nullptr},
    {EventKind::Frame, "frame"},
    {EventKind::End, "end"},
};

// Whether rows (each with a `kind`) hold one row per kind of event, in order.
template <typename Row, size_t N>
constexpr bool OneRowPerKind(const Row (&rows)[N]) {
    if (N != std::size(kEventKinds)) return false;
    for (size_t i = 0; i < N; ++i)
        if (rows[i].kind != kEventKinds[i].kind) return false;
    return true;
}
// End is the last kind.
constexpr bool RowsInKindOrder() {
    if (std::size(kEventKinds) != size_t(EventKind::End) + 1) return false;
    for (size_t i = 0; i < std::size(kEventKinds); ++i)
        if (size_t(kEventKinds[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "kEventKinds: one row per kind, in the enum's order");

// Whether an event of this kind calls an engineer's action or expression.
constexpr bool CallsEntry(EventKind kind) { return kEventKinds[size_t(kind)].word == nullptr; }

struct SceneValue {
    int16_t type = 0;
    std::string text;  // file (resolved from the scene's folder) or text
    int32_t integer = 0;
};

struct SceneEvent {
    EventKind kind = EventKind::Action;
    int line = 0;
    int64_t timeMs = 0;
    size_t engineer = 0;  // index into the engineers the scene was read against
    const AceEntry* ace = nullptr;
    std::vector<SceneValue> params;
};

// What the host stores for an engineer's object, as an `object` line sets it.
struct ObjectSetup {
    int line = 0;
    size_t engineer = 0;
    bool hasFiletypes = false;
    std::string filetypes;
    bool hasCache = false;
    bool cacheAtStartup = false;
};

struct Scene {
    std::string path;
    std::vector<ObjectSetup> setups;
    std::vector<SceneEvent> events;
};

// Why a sound file a scene names cannot be read, or empty when it can
// (kFileNotFound when it is not there); the parser asks before anything is
// played. A check that only answers whether the file exists serves too.
class FileCheck {
public:
    template <typename Check, typename = std::enable_if_t<std::is_invocable_v<const Check&, const std::string&>>>
    FileCheck(Check check) {
        if constexpr (std::is_convertible_v<std::invoke_result_t<const Check&, const std::string&>, bool>)
            problem_ = [check](const std::string& path) {
                return check(path) ? std::string() : vek::platform::kFileNotFound;
            };
        else
            problem_ = std::move(check);
    }
    std::string operator()(const std::string& path) const { return problem_(path); }

private:
    std::function<std::string(const std::string& path)> problem_;
};

// Reads a scene's text. On a malformed line answers false with
// "PATH:LINE: what was expected" in `error`.
bool ParseScene(const std::string& text, const std::string& scenePath,
                const std::vector<EngineerDescription>& engineers, const FileCheck& fileCheck, Scene& scene,
                std::string& error);

// The folder part of a path, with its trailing separator; empty for a bare name.
std::string FolderOf(const std::string& path);
// A path as seen from `folder`, unless it is absolute already.
std::string ResolveFrom(const std::string& folder, const std::string& path);

// A scene value as a scene would write it: texts quoted, integers bare.
std::string ValueText(const SceneValue& value);

}  // namespace vekhost
